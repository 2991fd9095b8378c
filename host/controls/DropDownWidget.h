#pragma once

#include "platform/PlatformExport.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// The window of the host's drop-down control: a text field and a drop button. Reports the drop
// button, text changes and typed keys to the handlers its control object sets.
class PLATFORM_EXPORT DropDownWidget : public QWidget {
public:
    explicit DropDownWidget(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }

    std::function<void()> onDropButton;
    std::function<void()> onTextChanged;
    std::function<void(int)> onKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
};
