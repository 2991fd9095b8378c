#pragma once

#include "hostapi/ILimit.h"
#include "hostapi/IStandard.h"
#include "platform/PlatformExport.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

// The widget of the limit editor: a standard chooser above a table with one row per limit key
// (caption, key, unit, upper limit, lower limit). The two limit columns are edited in place and
// written into the chosen standard's limit of the row's key.
class PLATFORM_EXPORT LimitViewWidget : public QWidget {
    Q_OBJECT
public:
    enum Column { ColCaption, ColKey, ColUnit, ColUpper, ColLower, ColumnCount };

    struct Row {
        QString key;
        QString caption;
        QString unit;
        QString extra;
    };

    explicit LimitViewWidget(QWidget* parent = nullptr);

    void clearRows();
    void addRow(const Row& row);
    const std::vector<Row>& rows() const { return m_rows; }

    // The standards to choose from; keeps the chosen one when it is still among them.
    void setStandards(const QList<Ptr<IStandard>>& standards);
    Ptr<IStandard> selectedStandard() const;
    bool selectStandard(const QString& source, const QString& name);

    void setLocked(bool locked);
    bool locked() const { return m_locked; }

    // Called after every limit that an edit changed.
    std::function<void()> onChanged;

    QTableWidget* table() const { return m_table; }
    QComboBox* standardBox() const { return m_standardBox; }
    // The last message about an edit that was refused, empty when the last edit was taken.
    QString message() const;

    // The number as the cells show it (up to seven significant digits, point as separator).
    static QString limitText(float value);
    // Reads a limit typed by the user: point or comma as separator, blanks around; nullopt when
    // the text is not a finite number.
    static std::optional<double> parseLimit(const QString& text);

private:
    void fillValues();
    void fillRow(int row);
    void cellEdited(QTableWidgetItem* item);
    Ptr<ILimit> limitOf(const QString& key) const;

    QComboBox* m_standardBox = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_message = nullptr;
    std::vector<Row> m_rows;
    QList<Ptr<IStandard>> m_standards;
    bool m_filling = false;
    bool m_locked = false;
};
