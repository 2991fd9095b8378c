#include "FConfigECG.h"

#include "EventHook.h"
#include "hostapi/Host.h"
#include "hostapi/ITestElement.h"
#include "hostapi/ITestGuideSettingsView.h"
#include "quorinORV480/config/CConfigECG.h"
#include "platform/ClassRegistry.h"
#include "platform/WinCalls.h"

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

// The waveforms in the order of their option values.
const char* const kWaveforms[] = {
    "20404::Complex 30 BPM", "20405::Complex 60 BPM", "20406::Complex 120 BPM", "20407::Complex 180 BPM",
    "20408::Complex 240 BPM", "20409::Pulse 30 BPM",  "20410::Pulse 60 BPM",   "20411::Square 0.125 Hz",
    "20412::Square 2 Hz",     "20413::Sine 10 Hz",    "20414::Sine 40 Hz",     "20415::Sine 50 Hz",
    "20416::Sine 60 Hz",      "20417::Sine 100 Hz",   "20418::Triangle 2 Hz",  "20419::Vfib",
};

QRect px(int l, int t, int w, int h)
{
    return QRect(WinCalls::twipsToPixelsX(l), WinCalls::twipsToPixelsY(t), WinCalls::twipsToPixelsX(w), WinCalls::twipsToPixelsY(h));
}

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
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return std::nullopt;
    return v;
}

} // namespace

FConfigECG::FConfigECG() : FDockedForm(QStringLiteral("FConfigECG"))
{
    QWidget* d = docker();
    d->setGeometry(px(-30, -30, 8415, 2010));
    m_hook = new EventHook(d, [this](QObject*, QEvent* e) { return onDurationKey(e); });

    m_lblWaveform = heading(QStringLiteral("20400::ECG Waveform"), d);
    m_lblWaveform->setObjectName(QStringLiteral("lblWaveform"));
    m_lblWaveform->setGeometry(px(180, 195, 2655, 255));
    m_cboWaveform = new QComboBox(d);
    m_cboWaveform->setObjectName(QStringLiteral("cboWaveform"));
    m_cboWaveform->setGeometry(px(150, 495, 2475, 315));

    m_frmDuration = new QGroupBox(QStringLiteral("20401::Duration"), d);
    m_frmDuration->setObjectName(QStringLiteral("frmDuration"));
    m_frmDuration->setGeometry(px(2775, 195, 2355, 975));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    m_frmDuration->setFont(bold);
    m_frmDuration->setStyleSheet(QStringLiteral("QGroupBox { color: palette(highlight); }"));
    m_txtDuration = new QLineEdit(m_frmDuration);
    m_txtDuration->setObjectName(QStringLiteral("txtDuration"));
    m_txtDuration->setFont(QApplication::font());
    m_txtDuration->setGeometry(px(150, 315, 510, 315));
    m_txtDuration->setAlignment(Qt::AlignRight);
    m_updnDuration = new QWidget(m_frmDuration);
    m_updnDuration->setObjectName(QStringLiteral("updnDuration"));
    m_updnDuration->setGeometry(px(660, 315, 240, 315));
    auto* spin = new QVBoxLayout(m_updnDuration);
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    m_up = new QToolButton(m_updnDuration);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(m_updnDuration);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        spin->addWidget(b);
    }
    auto* seconds = new QLabel(QStringLiteral("20402::seconds"), m_frmDuration);
    seconds->setObjectName(QStringLiteral("lblSeconds"));
    seconds->setFont(QApplication::font());
    seconds->setGeometry(px(960, 375, 1275, 225));

    auto* tgTitle = heading(QStringLiteral("170::Test guide settings"), d);
    tgTitle->setObjectName(QStringLiteral("lblTestGuideSettiings"));
    tgTitle->setGeometry(px(5310, 195, 3090, 255));
    com::skip([&] { m_xtg = com::createObject<ITestGuideSettingsView>(QString::fromLatin1(PROGID_XTestGuideSettings)); });
    if (m_xtg) {
        com::skip([&] {
            QWidget* w = m_xtg->Widget();
            w->setParent(d);
            w->setObjectName(QStringLiteral("xtgTestGuideConfig"));
            w->setGeometry(px(5325, 450, 2295 + 700, 720));
            w->show();
            m_xtg->setOnChange([this] { notifyChange(); });
        });
    }

    m_hook->watch(m_txtDuration);
    QObject::connect(m_cboWaveform, &QComboBox::activated, d, [this](int index) {
        if (!m_config) return;
        m_config->Options()->WaveformType = index;
        notifyChangeOnce();
    });
    QObject::connect(m_txtDuration, &QLineEdit::textChanged, d, [this] { com::skip([&] { onDurationChanged(); }); });
    QObject::connect(m_up, &QToolButton::clicked, d, [this] { com::skip([&] { step(1); }); });
    QObject::connect(m_down, &QToolButton::clicked, d, [this] { com::skip([&] { step(-1); }); });
}

void FConfigECG::Initialize(const QVariant& data)
{
    com::skip([&] { m_config = core::asClass<CConfigECG>(com::objectOf(data), QStringLiteral("FConfigECG")); });
    com::skip([&] { host::languageService()->TranslateControls(host::plugInId(), Widget()); });
    com::skip([&] {
        m_cboWaveform->clear();
        for (const char* name : kWaveforms) m_cboWaveform->addItem(host::tr(QString::fromUtf8(name)));
    });
    com::skip([&] {
        const int32_t type = m_config->Options()->WaveformType;
        m_cboWaveform->setCurrentIndex(type >= 0 && type < m_cboWaveform->count() ? type : -1);
    });
    com::skip([&] { m_txtDuration->setText(QString::number(m_config->Options()->Duration)); });
    com::skip([&] { m_xtg->Bind(m_config->TestGuideConfig()); });
}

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
    const int current = wholeNumber(m_txtDuration->text()).value_or(MinDuration);
    const int next = std::clamp(current + delta, MinDuration, MaxDuration);
    // The spinner writes its value into the box, which stores it; then stores it itself.
    m_txtDuration->setText(QString::number(next));
    if (!m_config) return;
    if (const std::optional<int> v = wholeNumber(m_txtDuration->text())) m_config->Options()->Duration = int16_t(*v);
    notifyChangeOnce();
}

bool FConfigECG::onDurationKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab) return false;
    const QString text = key->text();
    if (text.isEmpty()) return false;   // keys without a character (arrows, Delete)
    const QChar c = text.at(0);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digit && (m_txtDuration->text().size() < 2 || m_txtDuration->hasSelectedText())) return false;
    QApplication::beep();
    return true;
}

void FConfigECG::applyLocked(bool locked)
{
    m_cboWaveform->setEnabled(!locked);
    m_txtDuration->setReadOnly(locked);
    m_updnDuration->setEnabled(!locked);
    com::skip([&] { m_xtg->setReadOnly(locked); });
}
