/*
 * Provides the common base for operator dialogs: it creates controls at twip positions, translates
 * them, handles Enter and Esc, and shows the window modally. A derived constructor adds its
 * controls first, then names the default and cancel buttons and calls loadForm(), because both of
 * these steps search the existing children. showModal() collects the visible texts and button
 * captions from the same children and hands them to the operator layer with the window.
 */
#include "FRunDialog.h"

#include "CRunFont.h"
#include "hostapi/Host.h"
#include "platform/Operator.h"
#include "platform/Vb.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/core/MGlobalTestGuide.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FRunDialog::FRunDialog(const QString& objectName, const QString& caption, double clientWidth, double clientHeight) :
    m_clientWidth(clientWidth)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    CTwips::setClientSize(this, clientWidth, clientHeight);
}

// The window title still holds its "number::text" form when this runs, and is replaced by its
// translation. Child labels carrying the autoSize property, set by addLabel(), are measured again
// afterwards.
void FRunDialog::loadForm()
{
    com::skip("FRunDialog::loadForm/setWindowTitle", [&] { setWindowTitle(host::tr(windowTitle())); });
    com::skip("FRunDialog::loadForm/TranslateControls", [&] { host::languageService()->TranslateControls(host::plugInId(), this); });
    // Labels sized to their text keep that size in the new language.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->property("autoSize").toBool()) label->adjustSize();
}

void FRunDialog::setButtons(QPushButton* defaultButton, QPushButton* cancelButton)
{
    m_default = defaultButton;
    m_cancel = cancelButton;
    for (QPushButton* b : findChildren<QPushButton*>()) {
        // Qt makes push buttons in a dialog auto-default, so a focused button would take over
        // Enter. Switching that off keeps Enter on the chosen button; a button added after this
        // call would escape the loop.
        b->setAutoDefault(false);
        b->setDefault(b == defaultButton);
    }
}

void FRunDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc ends here even when the cancel button is missing, disabled or hidden. Passed on to
        // QDialog it would call reject() and so act as the close box.
        if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible()) m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* FRunDialog::testGuideWindow()
{
    QWidget* owner = nullptr;
    com::skip("FRunDialog::testGuideWindow", [&] {
        if (const MGlobalTestGuide::TestGuidePtr guide = MGlobalTestGuide::GetTestGuide()) owner = guide->Window();
    });
    return owner;
}

int FRunDialog::showModal(QWidget* owner)
{
    // Changing the parent through the overload without flags would reset the window flags and turn
    // the dialog into an embedded child, so the present flags are handed over.
    if (owner != parentWidget()) setParent(owner, windowFlags());
    return platform::Operator::execModal(this, promptText(), buttonTexts());
}

// Builds the text in three passes: collect the visible labels and boxes, group them into lines by
// vertical overlap, then order each line from left to right. Check boxes are not collected.
QString FRunDialog::promptText() const
{
    // What the operator reads, in reading order from the top: the labels and the value boxes
    // (a reading and its limit stand in read-only boxes).
    QList<QPair<QWidget*, QString>> items;
    for (QLabel* label : findChildren<QLabel*>())
        if (!label->isHidden() && !label->text().isEmpty() && label->pixmap().isNull())
            items << qMakePair(static_cast<QWidget*>(label), label->text());
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (!box->isHidden() && !box->text().isEmpty()) items << qMakePair(static_cast<QWidget*>(box), box->text());
    // Lines from the top: a part that overlaps the band of the line begun above it by half its
    // height or more reads on that line (a sign between two value boxes), each line from the left.
    const auto rect = [this](QWidget* w) { return QRect(w->mapTo(this, QPoint()), w->size()); };
    // Positions are mapped to the dialog, since a control inside a panel has coordinates relative
    // to that panel.
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return rect(a.first).top() < rect(b.first).top(); });
    QList<QList<QPair<QWidget*, QString>>> lines;
    int bandTop = 0, bandBottom = -1;
    for (const auto& item : items) {
        const QRect r = rect(item.first);
        const int overlap = std::min(r.bottom(), bandBottom) - std::max(r.top(), bandTop);
        // In FMultiTest the sign spans 1920 to 2400 twips and the value boxes 1950 to 2400. The
        // overlap is 450 and the smaller height 450, so twice the overlap is well above it and
        // they share a line, read as reading, sign, limit.
        if (lines.isEmpty() || 2 * overlap < std::min(r.height(), bandBottom - bandTop)) {
            lines.append(QList<QPair<QWidget*, QString>>());
            bandTop = r.top();
            bandBottom = r.bottom();
        } else {
            bandBottom = std::max(bandBottom, r.bottom());
        }
        lines.last().append(item);
    }
    items.clear();
    for (auto& line : lines) {
        std::stable_sort(
            line.begin(), line.end(), [&](const auto& a, const auto& b) { return rect(a.first).left() < rect(b.first).left(); });
        items += line;
    }
    QStringList texts;
    for (const auto& item : items) texts << item.second;
    return texts.join(QLatin1Char('\n'));
}

QStringList FRunDialog::buttonTexts() const
{
    QList<QPushButton*> buttons;
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->isHidden()) buttons << b;
    // Sorted by x position alone, which suits buttons standing in one row; buttons at the same x
    // keep the order in which they were found.
    std::stable_sort(buttons.begin(), buttons.end(),
        [this](QPushButton* a, QPushButton* b) { return a->mapTo(this, QPoint()).x() < b->mapTo(this, QPoint()).x(); });
    QStringList texts;
    // text() returns a copy, so the button keeps its access key while "C&ontinue" is reported as
    // "Continue".
    for (QPushButton* b : buttons) texts << b->text().remove(QLatin1Char('&'));
    return texts;
}

QLabel* FRunDialog::addLabel(
    const QString& name, const QString& text, double left, double top, double width, double height, QWidget* parent)
{
    auto* label = new QLabel(text, parent ? parent : this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A negative width, the default, means the label takes the size of its text. With a given
    // width the text wraps inside the fixed area instead.
    if (width < 0) {
        label->setProperty("autoSize", true);
        CTwips::place(label, left, top);
    } else {
        label->setWordWrap(true);
        CTwips::place(label, left, top, width, height);
    }
    return label;
}

QPushButton* FRunDialog::addButton(
    const QString& name, const QString& text, double left, double top, double width, double height, QWidget* parent)
{
    auto* button = new QPushButton(text, parent ? parent : this);
    button->setObjectName(name);
    CTwips::place(button, left, top, width, height);
    return button;
}

QWidget* FRunDialog::addButtonBar(const QString& name, double top, double height)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(name);
    // A plain QWidget does not paint its palette background unless this is set, and the bar would
    // then not stand out in the button colour.
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    bar->setPalette(pal);
    CTwips::place(bar, 0, top, m_clientWidth, height);
    return bar;
}

QLabel* FRunDialog::addIcon(const QString& name, const QPixmap& picture, double left, double top)
{
    auto* icon = new QLabel(this);
    icon->setObjectName(name);
    icon->setPixmap(picture);
    // The position is given in twips, but the size is the picture's own, so the icon is not
    // scaled.
    icon->move(CTwips::x(left), CTwips::y(top));
    icon->resize(picture.size());
    return icon;
}

QLineEdit* FRunDialog::addValueBox(const QString& name, double left, double top, double width, double height)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFont(CRunFont::font(QStringLiteral("Verdana"), 15.75));
    box->setAlignment(Qt::AlignCenter);
    CTwips::place(box, left, top, width, height);
    return box;
}

QLabel* FRunDialog::addSignLabel(const QString& name, const QString& sign, double left, double top)
{
    QLabel* label = addLabel(name, sign, left, top, 645, 480);
    label->setFont(CRunFont::font(QStringLiteral("Verdana"), 20.25));
    // Replaces the top-left alignment that addLabel() has set, so the sign sits centred between
    // the boxes.
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString FRunDialog::readingText(const QString& flags, const QVariant& value, const QString& format)
{
    // The flag is looked for anywhere in the string and is case-sensitive. With it present the
    // value is not converted at all.
    return flags.contains(QLatin1Char('O')) ? QStringLiteral("OL") : vb::format(vb::cDbl(value), format);
}
