/*
 * Builds a two-row editor for a settings object and carries values both ways. Bind copies the
 * settings into the fields while the loading flag is up; an edit by the user goes from the
 * widget's signal through State::edited into the settings, then to the change handler. The signal
 * lambdas hold the shared State rather than the control object, so a window left in its form keeps
 * working after the object is gone. What can be edited is worked out in State::enable, which runs
 * after each change of binding, read-only mode or the auto-continue box.
 */
#include "XTestGuideSettings.h"

#include "hostapi/ITestGuideSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace {
constexpr int kMaxDelay = 600;
} // namespace

// Shared by the object and the window's connections, so that either may go first.
struct XTestGuideSettings::State {
    Ptr<ITestGuideSettings> settings;
    std::function<void()> onChange;
    // Up while Bind fills the fields. toggled and valueChanged also fire for changes made in code,
    // and would write values back and raise the change event.
    bool loading = false;
    bool readOnly = false;
    QPointer<QCheckBox> show;
    QPointer<QLineEdit> instruction;
    QPointer<QCheckBox> autoContinue;
    QPointer<QSpinBox> delay;

    void edited(const std::function<void(ITestGuideSettings&)>& write)
    {
        if (loading || readOnly || !settings) return;
        write(*settings);
        if (onChange) onChange();
    }
    void enable()
    {
        const bool on = settings && !readOnly;
        for (QWidget* w : {static_cast<QWidget*>(show.data()), static_cast<QWidget*>(autoContinue.data())})
            if (w) w->setEnabled(on);
        // Read-only settings leave the text field enabled, so its text can still be selected and
        // copied. It is greyed only when nothing is bound.
        if (instruction) {
            instruction->setEnabled(bool(settings));
            instruction->setReadOnly(!on);
        }
        if (delay) delay->setEnabled(on && autoContinue && autoContinue->isChecked());
    }
};

XTestGuideSettings::XTestGuideSettings() : m_state(std::make_shared<State>()), m_widget(new QWidget)
{
    m_widget->setObjectName(QStringLiteral("XTestGuideSettings"));
    auto* grid = new QGridLayout(m_widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    State& s = *m_state;
    s.show = new QCheckBox(QStringLiteral("Instruction"), m_widget);
    s.show->setObjectName(QStringLiteral("showInstruction"));
    s.instruction = new QLineEdit(m_widget);
    s.instruction->setObjectName(QStringLiteral("instruction"));
    s.autoContinue = new QCheckBox(QStringLiteral("Continue after"), m_widget);
    s.autoContinue->setObjectName(QStringLiteral("autoContinue"));
    s.delay = new QSpinBox(m_widget);
    s.delay->setObjectName(QStringLiteral("continueDelay"));
    s.delay->setRange(0, kMaxDelay);
    s.delay->setSuffix(QStringLiteral(" s"));
    grid->addWidget(s.show, 0, 0);
    grid->addWidget(s.instruction, 0, 1);
    grid->addWidget(s.autoContinue, 1, 0);
    grid->addWidget(s.delay, 1, 1);
    grid->setColumnStretch(1, 1);

    const std::shared_ptr<State> state = m_state;
    QObject::connect(s.show, &QCheckBox::toggled, m_widget,
        [state](bool on) { state->edited([on](ITestGuideSettings& t) { t.setShowInstruction(on); }); });
    QObject::connect(s.instruction, &QLineEdit::textEdited, m_widget,
        [state](const QString& text) { state->edited([text](ITestGuideSettings& t) { t.setInstruction(text); }); });
    QObject::connect(s.autoContinue, &QCheckBox::toggled, m_widget, [state](bool on) {
        state->edited([on](ITestGuideSettings& t) { t.setAutoContinue(on); });
        // Runs during loading too, when edited() returns early, so the delay field follows the box
        // in both cases.
        state->enable();
    });
    QObject::connect(s.delay, &QSpinBox::valueChanged, m_widget,
        [state](int seconds) { state->edited([seconds](ITestGuideSettings& t) { t.setContinueDelay(seconds); }); });
    s.enable();
}

XTestGuideSettings::~XTestGuideSettings()
{
    // The State can live on in the window's connections, so the handler is dropped here and later
    // edits no longer reach whoever set it.
    m_state->onChange = nullptr;
    if (m_widget && !m_widget->parentWidget()) delete m_widget.data();
}

void XTestGuideSettings::Bind(const Ptr<ITestGuideSettings>& settings)
{
    State& s = *m_state;
    s.settings = settings;
    s.loading = true;
    if (s.show) s.show->setChecked(settings && settings->ShowInstruction());
    if (s.instruction) s.instruction->setText(settings ? settings->Instruction() : QString());
    if (s.autoContinue) s.autoContinue->setChecked(settings && settings->AutoContinue());
    // The spin box clamps to its range: a stored 900 shows as 600, and the settings keep 900 until
    // the user edits the delay.
    if (s.delay) s.delay->setValue(settings ? settings->ContinueDelay() : 0);
    s.loading = false;
    s.enable();
}

Ptr<ITestGuideSettings> XTestGuideSettings::Settings() { return m_state->settings; }

bool XTestGuideSettings::ReadOnly() { return m_state->readOnly; }

void XTestGuideSettings::setReadOnly(bool readOnly)
{
    m_state->readOnly = readOnly;
    m_state->enable();
}

void XTestGuideSettings::setOnChange(std::function<void()> handler) { m_state->onChange = std::move(handler); }

QWidget* XTestGuideSettings::Widget() { return m_widget; }
