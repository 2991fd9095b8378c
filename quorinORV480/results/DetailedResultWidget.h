#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The window of the result comment pane: a bold title over the comment, which is shown read-only
// on the button face.
class DetailedResultWidget : public QWidget {
public:
    explicit DetailedResultWidget(QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QPlainTextEdit* comment() const { return m_comment; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_title;
    QPlainTextEdit* m_comment;
};
