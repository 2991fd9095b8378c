/*
 * Builds the ECG settings form in code and ties its controls to one configuration object. The
 * constructor creates and connects the controls; Initialize then supplies the configuration and
 * fills them, so handlers that can run earlier test for a missing one. The duration has three ways
 * in, typing, stepping and loading, and they meet in the text box: its change handler limits the
 * number and stores it. A key filter in front of the box rejects most unusable input before it
 * becomes text.
 */
#include "FConfigECG.h"

#include "EventHook.h"
#include "hostapi/Host.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestGuideSettingsView.h"
#include "platform/ClassRegistry.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/config/CConfigECG.h"
#include "quorinORV480/core/MGlobalVTI.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using platform::WinCalls;

namespace {

// The analyzer's ECG waveforms, listed in the order of their option values.
constexpr int32_t kWaveforms = ewt_Vfib + 1;

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    return label;
}

// The whole number the box holds, or nothing for text that is none (pasted letters) or that
// does not fit the stored 16-bit field.
std::optional<int> wholeNumber(const QString& text)
{
    // Both tests are needed: toInt rejects letters and an empty text, the range keeps the later
    // cast to int16_t from changing the number. "40000" is a valid int but gives nothing.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return std::nullopt;
    return v;
}

} // namespace

FConfigECG::FConfigECG() : FDockedForm(QStringLiteral("FConfigECG"))
{
    QWidget* d = docker();
    d->setGeometry(CTwips::rect(-30, -30, 8415, 2010));
    // The handler ignores which object sent the event, because the duration box is the sole object
    // this hook watches.
    m_hook = new EventHook(d, [this](QObject*, QEvent* e) { return onDurationKey(e); });

    m_lblWaveform = heading(QStringLiteral("20400::ECG Waveform"), d);
    m_lblWaveform->setObjectName(QStringLiteral("lblWaveform"));
    m_lblWaveform->setGeometry(CTwips::rect(180, 195, 2655, 255));
    m_cboWaveform = new QComboBox(d);
    m_cboWaveform->setObjectName(QStringLiteral("cboWaveform"));
    m_cboWaveform->setGeometry(CTwips::rect(150, 495, 2475, 315));

    m_frmDuration = new QGroupBox(QStringLiteral("20401::Duration"), d);
    m_frmDuration->setObjectName(QStringLiteral("frmDuration"));
    m_frmDuration->setGeometry(CTwips::rect(2775, 195, 2355, 975));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    m_frmDuration->setFont(bold);
    m_frmDuration->setStyleSheet(QStringLiteral("QGroupBox { color: palette(highlight); }"));
    m_txtDuration = new QLineEdit(m_frmDuration);
    m_txtDuration->setObjectName(QStringLiteral("txtDuration"));
    m_txtDuration->setFont(QApplication::font());
    m_txtDuration->setGeometry(CTwips::rect(150, 315, 510, 315));
    m_txtDuration->setAlignment(Qt::AlignRight);
    m_updnDuration = new QWidget(m_frmDuration);
    m_updnDuration->setObjectName(QStringLiteral("updnDuration"));
    m_updnDuration->setGeometry(CTwips::rect(660, 315, 240, 315));
    auto* spin = new QVBoxLayout(m_updnDuration);
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    m_up = new QToolButton(m_updnDuration);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(m_updnDuration);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    // The buttons take no focus, so stepping leaves the cursor where it was. With the Ignored size
    // policy their own size hints do not count and the layout can squeeze both into the small
    // strip. Auto-repeat makes a held button keep stepping.
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        spin->addWidget(b);
    }
    auto* seconds = new QLabel(QStringLiteral("20402::seconds"), m_frmDuration);
    seconds->setObjectName(QStringLiteral("lblSeconds"));
    seconds->setFont(QApplication::font());
    seconds->setGeometry(CTwips::rect(960, 375, 1275, 225));

    auto* tgTitle = heading(QStringLiteral("170::Test Guide Settings"), d);
    tgTitle->setObjectName(QStringLiteral("lblTestGuideSettiings"));
    tgTitle->setGeometry(CTwips::rect(5310, 195, 3090, 255));
    com::skip("FConfigECG::FConfigECG.PROGID_XTestGuideSettings",
        [&] { m_xtg = com::createObject<ITestGuideSettingsView>(QString::fromLatin1(PROGID_XTestGuideSettings)); });
    if (m_xtg) {
        com::skip("FConfigECG::FConfigECG.xtg", [&] {
            QWidget* w = m_xtg->Widget();
            w->setParent(d);
            w->setObjectName(QStringLiteral("xtgTestGuideConfig"));
            // The control ends at 5325 + 2995 = 8320 twips, inside the form's 8415.
            w->setGeometry(CTwips::rect(5325, 450, 2295 + 700, 720));
            w->show();
            m_xtg->setOnChange([this] { notifyChange(); });
        });
    }

    m_hook->watch(m_txtDuration);
    // activated comes from the user's choice and not from setCurrentIndex, so filling the list in
    // Initialize does not write back.
    QObject::connect(m_cboWaveform, &QComboBox::activated, d, [this](int index) {
        if (!m_config) return;
        m_config->Options()->WaveformType = EWaveformType(index);
        notifyChangeOnce();
    });
    // textChanged also follows setText, so values set by step and Initialize pass through the same
    // limits as typed ones.
    QObject::connect(m_txtDuration, &QLineEdit::textChanged, d,
        [this] { com::skip("FConfigECG::FConfigECG/onDurationChanged", [&] { onDurationChanged(); }); });
    QObject::connect(m_up, &QToolButton::clicked, d, [this] { com::skip("FConfigECG::FConfigECG/step up", [&] { step(1); }); });
    QObject::connect(m_down, &QToolButton::clicked, d, [this] { com::skip("FConfigECG::FConfigECG/step down", [&] { step(-1); }); });
}

void FConfigECG::Initialize(const QVariant& data)
{
    com::skip(
        "FConfigECG::Initialize.com", [&] { m_config = core::asClass<CConfigECG>(com::objectOf(data), QStringLiteral("FConfigECG")); });
    com::skip("FConfigECG::Initialize/TranslateControls", [&] { host::languageService()->TranslateControls(host::plugInId(), Widget()); });
    com::skip("FConfigECG::Initialize.cboWaveform", [&] {
        // The list is emptied first so that a second Initialize does not add the names twice.
        m_cboWaveform->clear();
        for (int32_t waveform = 0; waveform < kWaveforms; ++waveform) m_cboWaveform->addItem(MGlobalVTI::WaveformName(waveform));
    });
    com::skip("FConfigECG::Initialize/Options", [&] {
        const int32_t type = m_config->Options()->WaveformType;
        // A stored type outside the list selects nothing. The configuration keeps that value until
        // the user picks an entry.
        const bool listed = type >= ewt_Complex30BPM && type < m_cboWaveform->count();
        m_cboWaveform->setCurrentIndex(listed ? type : -1);
    });
    // Setting the text runs onDurationChanged, so a stored duration out of range is corrected
    // here: 45 becomes 30 in the box and in the configuration.
    com::skip("FConfigECG::Initialize/setText", [&] { m_txtDuration->setText(QString::number(m_config->Options()->Duration)); });
    com::skip("FConfigECG::Initialize/Bind", [&] { m_xtg->Bind(m_config->TestGuideConfig()); });
}

// An empty or unreadable text stores nothing, so the last good duration stays while the user
// retypes it. A number out of range is replaced in the box, which calls this method again from
// inside setText: typing 45 writes 30, the inner call stores 30, and the outer one then reads the
// box again and stores the same 30.
void FConfigECG::onDurationChanged()
{
    const QString text = m_txtDuration->text();
    if (text.isEmpty()) return;
    const std::optional<int> v = wholeNumber(text);
    if (!v) return;
    if (*v > MaxDuration) m_txtDuration->setText(QString::number(MaxDuration));
    else if (*v < MinDuration) m_txtDuration->setText(QString::number(MinDuration));
    const std::optional<int> now = wholeNumber(m_txtDuration->text());
    if (!now || !m_config) return;
    m_config->Options()->Duration = int16_t(*now);
    notifyChangeOnce();
}

void FConfigECG::step(int delta)
{
    if (m_locked) return;
    // A box without a usable number counts as 1, so stepping up from an empty box gives 2 and
    // stepping down gives 1.
    const int current = wholeNumber(m_txtDuration->text()).value_or(MinDuration);
    const int next = std::clamp(current + delta, MinDuration, MaxDuration);
    // The spinner writes its value into the box, which stores it; then stores it itself.
    m_txtDuration->setText(QString::number(next));
    if (!m_config) return;
    // This store does not depend on textChanged, which is not emitted when the text stays the
    // same, as when stepping up from 30.
    if (const std::optional<int> v = wholeNumber(m_txtDuration->text())) m_config->Options()->Duration = int16_t(*v);
    notifyChangeOnce();
}

bool FConfigECG::onDurationKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Backspace and Tab carry a control character as their text, so they are let through by key
    // before the digit test would swallow them.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab) return false;
    const QString text = key->text();
    if (text.isEmpty()) return false; // keys without a character (arrows, Delete)
    const QChar c = text.at(0);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A third digit is accepted when a selection exists, because it replaces the selected text.
    if (digit && (m_txtDuration->text().size() < 2 || m_txtDuration->hasSelectedText())) return false;
    QApplication::beep();
    return true;
}

void FConfigECG::applyLocked(bool locked)
{
    m_cboWaveform->setEnabled(!locked);
    // Read-only rather than disabled, so the text can still be selected and copied.
    m_txtDuration->setReadOnly(locked);
    m_updnDuration->setEnabled(!locked);
    com::skip("FConfigECG::applyLocked", [&] { m_xtg->setReadOnly(locked); });
}
