/*
 * Turns --device arguments into field changes and writes them into a device record. The raw
 * arguments go through normalise first, the option values it yields are checked by changes, and
 * apply stores the accepted result.
 */
#include "DeviceArguments.h"

namespace {

const QString kDeviceOption = QStringLiteral("--device");

// The dash test keeps a following option such as --save=x from being taken as a pair.
bool isPair(const QString& arg) { return arg.contains(QLatin1Char('=')) && !arg.startsWith(QLatin1Char('-')); }

} // namespace

QStringList DeviceArguments::normalise(const QStringList& args)
{
    QStringList out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] != kDeviceOption) {
            out << args[i];
            continue;
        }
        qsizetype pairs = 0;
        // For example, "--device a=1 b=2 FILE" becomes "--device=a=1", "--device=b=2" and FILE.
        while (i + 1 < args.size() && isPair(args[i + 1])) {
            out << kDeviceOption + QLatin1Char('=') + args[++i];
            ++pairs;
        }
        // The empty value keeps a bare option visible to changes, which decides by use whether to
        // accept it.
        if (pairs == 0) out << kDeviceOption + QLatin1Char('=');
    }
    return out;
}

bool DeviceArguments::changes(const QStringList& values, Use use, QList<Change>* out, QString* refusal)
{
    QStringList keys;
    for (const DeviceRecord::Field& f : DeviceRecord::fields()) keys << f.key;
    // Collected apart from the caller's list, which stays untouched when a value is refused.
    QList<Change> found;
    for (const QString& text : values) {
        if (text.isEmpty()) { // a --device without a pair
            if (use == Use::ChangeOrShow) continue;
            *refusal = QStringLiteral("--device takes KEY=VALUE with KEY one of %1").arg(keys.join(QStringLiteral(", ")));
            return false;
        }
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        // Requiring eq > 0 rejects both a missing "=" (-1) and an empty key (0).
        const DeviceRecord::Field* field = eq > 0 ? DeviceRecord::fieldByKey(text.left(eq).trimmed()) : nullptr;
        if (!field) {
            *refusal = QStringLiteral("--device takes KEY=VALUE with KEY one of %1, not \"%2\"").arg(keys.join(QStringLiteral(", ")), text);
            return false;
        }
        // Only the first "=" separates, so "k=a=b" gives the value "a=b".
        const QString value = text.mid(eq + 1).trimmed();
        if (value.isEmpty() && use == Use::Record) {
            *refusal = QStringLiteral("--device %1= needs a value").arg(field->key);
            return false;
        }
        for (const Change& c : std::as_const(found)) {
            if (c.field != field) continue;
            *refusal = QStringLiteral("--device %1 is given twice").arg(field->key);
            return false;
        }
        found << Change {field, value};
    }
    *out = found;
    return true;
}

void DeviceArguments::apply(DeviceRecord& device, const QList<Change>& changes)
{
    // An empty value is stored as an empty string under the attribute; the entry is not removed.
    for (const Change& c : changes) device.values.insert(c.field->attribute, c.value);
}
