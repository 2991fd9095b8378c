/*
 * Turns a run's record into one TestRun element under a given parent and back again. Saving leaves
 * out what has no value, and loading takes an absent value as not recorded, so a partly filled
 * record survives the round trip. Times and numbers pass through two local readers that raise a
 * content error for text they cannot read, which ends the load without a record.
 */
#include "RunRecord.h"

#include "XmlHelpers.h"
#include "hostapi/IXmlDocument.h"
#include "hostapi/IXmlElement.h"

namespace {

QDateTime runTime(const Ptr<IXmlElement>& element, const QString& name, const QString& source)
{
    // An empty text is a time that was not recorded and gives an invalid QDateTime. Qt reads ISO
    // text without an offset as local time, so 2024-05-06T09:12:03 is refused while the same text
    // with +02:00 or Z passes.
    const QString text = element->GetAttribute(name);
    if (text.isEmpty()) return {};
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime)
        hostdata::xml::raiseContent(source,
            QStringLiteral("The run's %1 time \"%2\" is not a date and time with its offset from UTC")
                .arg(name == QLatin1String("Started") ? QStringLiteral("start") : QStringLiteral("end"), text));
    return time;
}

int32_t wholeNumber(const Ptr<IXmlElement>& element, const QString& name, const QString& what, const QString& source)
{
    // Blanks around the number are accepted, so " 5 " gives 5. An empty text, "5.0" and a number
    // too large for int raise.
    const QString text = element->GetAttribute(name);
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    if (!ok) hostdata::xml::raiseContent(source, QStringLiteral("The %1 \"%2\" is not a whole number").arg(what, text));
    return n;
}

} // namespace

bool RunRecord::isEmpty() const
{
    // State 0 counts as recorded; only a negative state does not.
    return operatorName.isEmpty() && !started.isValid() && !ended.isValid() && state < 0 && error.isEmpty() && software.isEmpty()
        && instruments.isEmpty();
}

// Converting to the time's own offset keeps the clock time but fixes the offset. Qt writes a plain
// local time without one, and runTime would refuse that on loading.
QString RunRecord::timeText(const QDateTime& time) { return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate); }

void RunRecord::save(const Ptr<IXmlDocument>& document, const Ptr<IXmlElement>& parent) const
{
    if (isEmpty()) return;
    const Ptr<IXmlElement> run = parent->AppendChild(document->CreateElement(QStringLiteral("TestRun")));
    if (!operatorName.isEmpty()) run->SetAttribute(QStringLiteral("Operator"), operatorName);
    if (started.isValid()) run->SetAttribute(QStringLiteral("Started"), timeText(started));
    if (ended.isValid()) run->SetAttribute(QStringLiteral("Ended"), timeText(ended));
    if (state >= 0) run->SetAttribute(QStringLiteral("State"), QString::number(state));
    if (!software.isEmpty()) run->SetAttribute(QStringLiteral("Software"), software);
    if (!error.isEmpty()) run->AppendTextElement(QStringLiteral("Error"), error);
    for (const Instrument& i : instruments) {
        // All five attributes are written even when blank; the ID has to be there, as load insists
        // on a number.
        const Ptr<IXmlElement> e = run->AppendChild(document->CreateElement(QStringLiteral("Instrument")));
        e->SetAttribute(QStringLiteral("ID"), QString::number(i.id));
        e->SetAttribute(QStringLiteral("PlugIn"), i.plugIn);
        e->SetAttribute(QStringLiteral("Type"), i.type);
        e->SetAttribute(QStringLiteral("SerialNo"), i.serialNo);
        e->SetAttribute(QStringLiteral("Firmware"), i.firmware);
    }
}

RunRecord RunRecord::load(const Ptr<IXmlElement>& element, const QString& source)
{
    RunRecord record;
    // The default record is empty, so saving it again adds no element.
    if (!element) return record;
    record.operatorName = element->GetAttribute(QStringLiteral("Operator"));
    record.started = runTime(element, QStringLiteral("Started"), source);
    record.ended = runTime(element, QStringLiteral("Ended"), source);
    // Without this test an absent State would reach wholeNumber, which refuses empty text, instead
    // of staying -1.
    if (element->HasAttribute(QStringLiteral("State")))
        record.state = wholeNumber(element, QStringLiteral("State"), QStringLiteral("run state"), source);
    record.software = element->GetAttribute(QStringLiteral("Software"));
    // Children with other tag names are skipped, a second Error replaces the first, and
    // instruments keep their document order.
    for (const Ptr<IXmlElement>& child : hostdata::xml::childElements(element)) {
        if (child->TagName() == QLatin1String("Error")) {
            record.error = child->Text();
        } else if (child->TagName() == QLatin1String("Instrument")) {
            Instrument i;
            i.id = wholeNumber(child, QStringLiteral("ID"), QStringLiteral("instrument ID"), source);
            i.plugIn = child->GetAttribute(QStringLiteral("PlugIn"));
            i.type = child->GetAttribute(QStringLiteral("Type"));
            i.serialNo = child->GetAttribute(QStringLiteral("SerialNo"));
            i.firmware = child->GetAttribute(QStringLiteral("Firmware"));
            record.instruments << i;
        }
    }
    return record;
}
