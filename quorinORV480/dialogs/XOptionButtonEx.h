#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

class QLabel;
class QRadioButton;

// An option button with a caption, a small picture below it and a help text beside it, on a
// rounded panel that takes the highlight colour while the option is selected. Options in separate
// controls are not exclusive by themselves: their container makes them so.
class XOptionButtonEx : public QWidget {
public:
    explicit XOptionButtonEx(QWidget* parent = nullptr);

    QString Caption() const;
    void setCaption(const QString& caption);
    QString HelpText() const;
    void setHelpText(const QString& text);
    QPixmap Picture() const { return m_picturePixmap; }
    void setPicture(const QPixmap& picture);
    bool Value() const;
    void setValue(bool value);

    // Raised after the user selected the option and the panel took the highlight.
    std::function<void()> onClick;

    QRadioButton* button() const { return m_optCaption; }
    // Whether the panel shows the selection colour.
    bool highlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateSelectionColor();

    QWidget* m_pboOption;
    QRadioButton* m_optCaption;
    QLabel* m_imgPicture;
    QLabel* m_lblHelpTxt;
    QPixmap m_picturePixmap;
    bool m_highlighted = false;
};
