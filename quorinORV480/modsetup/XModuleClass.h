#pragma once

#include <QFont>
#include <QWidget>
#include <array>

class QLabel;
class QRadioButton;

// The applied-part class selector: one row of option buttons for the nomenclature in force, IEC
// (B, BF, CF) on panel 0 or AAMI (non-isolated, isolated) on panel 1. Class IDs: 1 B, 2 BF, 3 CF,
// 4 non-isolated, 5 isolated. The selection is kept across both panels, so a class of the other
// nomenclature can be selected while its panel is hidden.
class XModuleClass : public QWidget {
    Q_OBJECT
public:
    static constexpr int OptionCount = 5;

    explicit XModuleClass(QWidget* parent = nullptr);

    // The class ID of the selected option, 0 when none is selected.
    int32_t ClassID() const;
    // Selects the option of that class ID and clears every other, on both panels.
    void setClassID(int32_t classId);
    bool Enabled() const;
    // Enables or disables every option, icon and label; a selected non-isolated option stays selected.
    void setEnabled(bool enabled);
    // Shows panel 0 for 0 (IEC), panel 1 for 1 (AAMI), neither for any other value.
    void setNomenclature(int32_t nomenclature);

    QRadioButton* option(int index) const { return m_options.at(size_t(index)); }
    QLabel* caption(int index) const { return m_captions.at(size_t(index)); }
    QLabel* icon(int index) const { return m_icons.at(size_t(index)); }
    QWidget* panel(int index) const { return m_panels.at(size_t(index)); }

    // The symbol of an applied-part class by its image key ("B", "BF", "CF", "NI", "I"), 10 x 12
    // pixels; an unknown key gives an empty picture.
    static QPixmap symbol(const QString& key);
    // The small type of the selector's and the editors' captions: Tahoma 8.25 pt, or a narrow face
    // of about its width where Tahoma is missing.
    static QFont captionFont();

signals:
    // An option became selected: clicked, or through its icon, its label or ClassID.
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QRadioButton*, OptionCount> m_options {};
    std::array<QLabel*, OptionCount> m_icons {};
    std::array<QLabel*, OptionCount> m_captions {};
    std::array<QWidget*, 2> m_panels {};
};
