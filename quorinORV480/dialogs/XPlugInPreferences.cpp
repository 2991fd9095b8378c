/*
 * Builds a two-tab settings page, one tab for the polarity delay and one for the module
 * nomenclature, and writes user edits straight into the bound CPlugInSetup. Initialize binds that
 * setup and shows its values, so it comes before any user input. An edit stores its value through
 * mSetup and then calls NotifyChange, which sends "Change" to mCallBack. While mfLoading is set,
 * filling the controls neither stores nor notifies. The page widget can pass to a parent, so the
 * destructor separates it from this object before deciding whether to delete it.
 */
#include "XPlugInPreferences.h"

#include "DialogPictures.h"
#include "EventHook.h"
#include "XOptionButtonEx.h"
#include "hostapi/Host.h"
#include "hostapi/ICallBack.h"
#include "hostapi/IHelpText.h"
#include "platform/ClassRegistry.h"
#include "platform/WinCalls.h"
#include "quorinORV480/base/CTwips.h"
#include "quorinORV480/core/CPlugInSetup.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using platform::WinCalls;

namespace {

// The limits for stepping. A 0 can be stepped to or typed, but onDelayChanged turns it into 1
// before it is stored.
constexpr int kMinDelay = 0;
constexpr int kMaxDelay = 5;

// The parent owns the new label; it is returned so that the caller can name it. Titles are bold
// and take the palette's highlight colour.
QLabel* label(const QString& text, QWidget* parent, bool title, const QRect& place)
{
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(title);
    l->setFont(f);
    if (title) l->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    l->setGeometry(place);
    return l;
}

} // namespace

XPlugInPreferences::XPlugInPreferences() : m_page(new QWidget)
{
    mfLoading = true;
    m_page->setObjectName(QStringLiteral("XPlugInPreferences"));
    m_page->resize(CTwips::rect(0, 0, 7215, 4755).size());
    m_tabs = new QTabBar(m_page);
    m_tabs->setObjectName(QStringLiteral("tbsTabStrip"));
    m_tabs->addTab(QStringLiteral("20266::&General"));
    m_tabs->addTab(QStringLiteral("20263::&Nomenclature"));
    m_tabs->setDrawBase(false);
    m_body = new QFrame(m_page);
    m_body->setObjectName(QStringLiteral("tabBody"));
    m_body->setFrameShape(QFrame::StyledPanel);
    // Both pages share the body frame and the same rectangle; onTabSelected decides which one is
    // visible.
    for (int i = 0; i < 2; ++i) {
        m_pages[i] = new QWidget(m_body);
        m_pages[i]->setObjectName(QStringLiteral("pboTabPage_%1").arg(i));
    }

    // General page.
    QWidget* general = m_pages[0];
    label(QStringLiteral("20265::General Preferences"), general, true, CTwips::rect(0, 0, 2490, 240))
        ->setObjectName(QStringLiteral("lblTitle_0"));
    label(QStringLiteral("20264::Polarity Switching Delay"), general, false, CTwips::rect(240, 480, 2760, 240))
        ->setObjectName(QStringLiteral("lblTitle_1"));
    // The delay is typed in, or stepped with the arrows beside it or the Up and Down keys.
    m_txtPolarityDelay = new QLineEdit(general);
    m_txtPolarityDelay->setObjectName(QStringLiteral("txtPolarityDelay"));
    m_txtPolarityDelay->setGeometry(CTwips::rect(240, 840, 585, 285));
    m_txtPolarityDelay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // One figure of the arrows' range (0 to 5, stored as 1 or more).
    static_assert(kMinDelay == 0 && kMaxDelay == 5);
    // The pattern must match the whole text, so "3" is accepted while "7" and "12" cannot be
    // typed. An empty field is only an intermediate state and is not stored. setText is not held
    // to the validator, so a stored 9 can still be shown.
    m_txtPolarityDelay->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-5]")), m_txtPolarityDelay));
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(9.75);
        m_txtPolarityDelay->setFont(f);
    }
    auto* spin = new QWidget(general);
    spin->setObjectName(QStringLiteral("updPolarityDelay"));
    spin->setGeometry(CTwips::rect(825, 840, 255, 285));
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    m_up = new QToolButton(spin);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(spin);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        // Ignoring the size hints lets the layout split the small height evenly between the
        // arrows. Without a focus policy, a click on an arrow leaves the focus in the delay field.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        b->setFocusPolicy(Qt::NoFocus);
        spinLayout->addWidget(b);
    }
    label(QStringLiteral("20188::s"), general, false, CTwips::rect(1110, 840, 255, 255))->setObjectName(QStringLiteral("lblSeconds"));
    com::skip("XPlugInPreferences::XPlugInPreferences.PROGID_XHelpText",
        [&] { m_help = com::createObject<IHelpText>(QString::fromLatin1(PROGID_XHelpText)); });
    // The page works without the help text object; only the text at the bottom is then absent.
    if (m_help) {
        com::skip("XPlugInPreferences::XPlugInPreferences.help", [&] {
            QWidget* w = m_help->Widget();
            w->setParent(general);
            w->setObjectName(QStringLiteral("XhtHelpText"));
            w->setGeometry(CTwips::rect(120, 3000, 6615, 855));
            m_help->setText(QStringLiteral("20267::Set polarity delay. When switching polarity of Analyzer's test receptacle, a delay "
                                           "can be set to control actual switch time."));
        });
    }

    // Nomenclature page.
    QWidget* names = m_pages[1];
    label(QStringLiteral("20256::Module Nomenclature"), names, true, CTwips::rect(0, 0, 2745, 240))
        ->setObjectName(QStringLiteral("lblTitle_2"));
    auto* help = new QLabel(QStringLiteral("20257::Select the default set of module types that will be used with this installation of the "
                                           "ORV480 Plug-In. This setting can be altered when defining modules. Please note that this will "
                                           "alter how the safety tests are performed."),
        names);
    help->setObjectName(QStringLiteral("lblHelpTxt"));
    help->setWordWrap(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    help->setFont(tahoma);
    help->setGeometry(CTwips::rect(0, 300, 6495, 615));
    // The frame is created before the options, so as an earlier sibling it lies beneath them as
    // their white background.
    auto* frame = new QFrame(names);
    frame->setObjectName(QStringLiteral("shpContent"));
    frame->setStyleSheet(QStringLiteral("QFrame#shpContent { background: white; border: 1px solid #7f9db9; }"));
    frame->setGeometry(CTwips::rect(120, 1080, 6135, 2535));
    // The array position is the nomenclature value itself: 0 for IEC and 1 for AAMI, as passed to
    // setNomenclature. Reordering the entries would change the meaning of stored settings.
    const char* captions[2] = {"20258::IEC Terms", "20260::AAMI Terms"};
    const char* helps[2]
        = {"20259::Uses module types as defined in IEC 60601-1 and performs applied parts tests in accordance with this standard.",
            "20261::Uses module types as defined in AAMI/NFPA-99 and performs applied parts tests in accordance with this standard."};
    for (int i = 0; i < 2; ++i) {
        auto* option = new XOptionButtonEx(names);
        option->setObjectName(QStringLiteral("xobNomenclature_%1").arg(i));
        // The options are 720 twips apart and 615 high, which leaves a gap of 105 between them.
        option->setGeometry(CTwips::rect(240, i == 0 ? 1200 : 1920, 5895, 615));
        option->setCaption(QString::fromUtf8(captions[i]));
        option->setHelpText(QString::fromUtf8(helps[i]));
        option->setPicture(DialogPictures::nomenclatureSymbols(i));
        // IEC is preselected until Initialize shows the stored choice.
        option->setValue(i == 0);
        option->onClick
            = [this, i] { com::skip("XPlugInPreferences::XPlugInPreferences/onNomenclatureClick", [&] { onNomenclatureClick(i); }); };
        m_options[i] = option;
    }

    // A stored delay outside the arrows' range (set in the registry) is kept until the user steps
    // towards the range: Up never lowers it, Down never raises it.
    m_connections << QObject::connect(m_up, &QToolButton::clicked, m_page, [this] { stepDelay(1); });
    m_connections << QObject::connect(m_down, &QToolButton::clicked, m_page, [this] { stepDelay(-1); });
    // A typed delay the field accepts (within the arrows' range) is stored as typed.
    m_connections << QObject::connect(m_txtPolarityDelay, &QLineEdit::textEdited, m_page, [this] {
        if (m_txtPolarityDelay->hasAcceptableInput()) com::skip("XPlugInPreferences::textEdited", [&] { onDelayChanged(); });
    });
    auto* keys = new EventHook(m_txtPolarityDelay, [this](QObject*, QEvent* e) {
        // A field left empty shows the delay stored.
        if (e->type() == QEvent::FocusOut && m_txtPolarityDelay->text().isEmpty() && mSetup)
            com::skip("XPlugInPreferences::focusOut", [&] { m_txtPolarityDelay->setText(QString::number(mSetup->PolarityDelay())); });
        // FocusOut also leaves here with false, so the field still handles it. Up and Down return
        // true below, which keeps the field from processing them a second time.
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        stepDelay(key == Qt::Key_Up ? 1 : -1);
        return true;
    });
    keys->watch(m_txtPolarityDelay);
    m_keysHook = keys;
    // Connected after the tabs were added, because adding the first tab already emits
    // currentChanged.
    m_connections << QObject::connect(m_tabs, &QTabBar::currentChanged, m_page,
        [this](int tab) { com::skip("XPlugInPreferences::XPlugInPreferences/onTabSelected", [&] { onTabSelected(tab); }); });
    // The page is a plain QWidget, so its resizing is observed from outside; returning false lets
    // the event continue to the page.
    auto* hook = new EventHook(m_page, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Resize) com::skip("XPlugInPreferences::XPlugInPreferences/layoutPage", [&] { layoutPage(); });
        return false;
    });
    hook->watch(m_page);
    m_hook = hook;

    // Construction: translate, then the General page in front.
    com::skip("XPlugInPreferences::XPlugInPreferences/TranslateControls",
        [&] { host::languageService()->TranslateControls(host::plugInId(), m_page); });
    com::skip("XPlugInPreferences::XPlugInPreferences/TranslateTabStrip",
        [&] { host::languageService()->TranslateTabStrip(host::plugInId(), m_tabs); });
    for (XOptionButtonEx* option : m_options) {
        com::skip("XPlugInPreferences::XPlugInPreferences/setCaption", [&] { option->setCaption(host::tr(option->Caption())); });
        com::skip("XPlugInPreferences::XPlugInPreferences/setHelpText", [&] { option->setHelpText(host::tr(option->HelpText())); });
    }
    mfLoading = false;
    m_pages[1]->hide();
    m_pages[0]->raise();
    // The page got its initial size before the hook was installed, so the first layout is done
    // explicitly.
    layoutPage();
}

XPlugInPreferences::~XPlugInPreferences()
{
    // The connections, the option handlers and the hooks all capture this object, and a page
    // inside a parent outlives it. They are cut first; only a page without a parent is deleted
    // here.
    for (const QMetaObject::Connection& c : m_connections) QObject::disconnect(c);
    for (XOptionButtonEx* option : m_options)
        if (option) option->onClick = nullptr;
    delete m_hook.data();
    delete m_keysHook.data();
    if (m_page && !m_page->parentWidget()) delete m_page.data();
}

QTabBar* XPlugInPreferences::tabStrip() const { return m_tabs; }
QLineEdit* XPlugInPreferences::delayBox() const { return m_txtPolarityDelay; }
QToolButton* XPlugInPreferences::delayUp() const { return m_up; }
QToolButton* XPlugInPreferences::delayDown() const { return m_down; }
// An index other than 0 or 1 gives null.
QWidget* XPlugInPreferences::tabPage(int index) const { return index >= 0 && index < 2 ? m_pages[index] : nullptr; }
XOptionButtonEx* XPlugInPreferences::nomenclatureOption(int index) const { return index >= 0 && index < 2 ? m_options[index] : nullptr; }
Ptr<IHelpText> XPlugInPreferences::helpText() const { return m_help; }

bool XPlugInPreferences::Visible() { return m_page && m_page->isVisible(); }

void XPlugInPreferences::setVisible(bool visible)
{
    if (m_page) m_page->setVisible(visible);
}

void XPlugInPreferences::Initialize(const QVariant& data)
{
    if (!m_page) return;
    // With mfLoading set, onDelayChanged returns at once, so a stored 0 or 9 is shown as it is and
    // stays unchanged in the setup.
    mfLoading = true;
    com::skip("XPlugInPreferences::Initialize", [&] { mSetup = com::objectOf(data).query<CPlugInSetup>(); });
    if (mSetup) com::skip("XPlugInPreferences::Initialize/SelectNomenclature", [&] { SelectNomenclature(mSetup->Nomenclature()); });
    com::skip("XPlugInPreferences::Initialize/setDelayCaption", [&] { setDelayCaption(QString::number(mSetup->PolarityDelay())); });
    mfLoading = false;
}

void XPlugInPreferences::Refresh()
{
    if (m_page) m_page->update();
}

void XPlugInPreferences::SetFocus()
{
    if (m_tabs) m_tabs->setFocus();
}

void XPlugInPreferences::SelectNomenclature(int index)
{
    // This is what makes the two options exclusive. An index outside 0 and 1 clears both.
    for (int i = 0; i < 2; ++i) m_options[i]->setValue(i == index);
}

void XPlugInPreferences::onNomenclatureClick(int index)
{
    // Clicking the option that is already selected also stores and notifies again.
    if (mfLoading) return;
    SelectNomenclature(index);
    mSetup->setNomenclature(index);
    NotifyChange();
}

// A stored delay outside the arrows' range (set in the registry) is kept until the user steps
// towards the range: Up never lowers it, Down never raises it.
void XPlugInPreferences::stepDelay(int step)
{
    // An empty field counts as 0, so Up gives 1 and Down does nothing.
    const int now = m_txtPolarityDelay->text().toInt();
    if (step > 0 && now >= kMaxDelay) return;
    if (step < 0 && now <= kMinDelay) return;
    // From 9, Down gives 8. From -3, Up is lifted to 0, which onDelayChanged then turns into 1.
    // From 1, Down passes through 0 in the same way and ends at 1 again.
    setDelayCaption(QString::number(step > 0 ? std::max(kMinDelay, now + 1) : now - 1));
}

void XPlugInPreferences::setDelayCaption(const QString& caption)
{
    // An unchanged text is neither stored nor reported.
    if (m_txtPolarityDelay->text() == caption) return;
    m_txtPolarityDelay->setText(caption);
    // setText does not emit textEdited, so the change has to be passed on by hand.
    com::skip("XPlugInPreferences::setDelayCaption", [&] { onDelayChanged(); });
}

void XPlugInPreferences::onDelayChanged()
{
    if (mfLoading) return;
    // The page never stores a delay of 0 s.
    if (m_txtPolarityDelay->text() == QLatin1String("0")) setDelayCaption(QStringLiteral("1"));
    mSetup->setPolarityDelay(int32_t(std::lrint(m_txtPolarityDelay->text().toDouble())));
    NotifyChange();
}

void XPlugInPreferences::NotifyChange()
{
    if (!mCallBack || mfLoading) return;
    // The local pointer holds its own reference, so the callback object lives until Notify returns
    // even if mCallBack is replaced meanwhile.
    const Ptr<ICallBack> callBack = mCallBack;
    com::skip("XPlugInPreferences::NotifyChange", [&] { callBack->Notify(QStringLiteral("Change"), {}); });
}

void XPlugInPreferences::onTabSelected(int tab)
{
    // Selecting the current page must stop here, since the code below would show it and then hide
    // it again. QTabBar reports -1 when no tab is current.
    if (tab == miPage || tab < 0 || tab > 1) return;
    // The new page is shown before the old one is hidden, so the body is never empty in between.
    // miPage must always name the visible page.
    m_pages[tab]->show();
    m_pages[tab]->raise();
    m_pages[miPage]->hide();
    miPage = tab;
}

void XPlugInPreferences::layoutPage()
{
    const int w = m_page->width();
    const int h = m_page->height();
    const int tabHeight = m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, 0, w, tabHeight);
    // The body overlaps the tab strip by one pixel and still ends at the page's bottom: with a
    // strip of 24 and a height of 317 it starts at 23 and is 294 high.
    m_body->setGeometry(0, tabHeight - 1, w, h - tabHeight + 1);
    const int inset = WinCalls::twipsToPixelsX(90);
    // The hidden page is sized too, so switching tabs needs no new layout.
    for (QWidget* page : m_pages) page->setGeometry(inset, inset, m_body->width() - 2 * inset, m_body->height() - 2 * inset);
}
