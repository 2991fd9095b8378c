/*
 * Turns a written fault into a SimFault and decides which commands it hits. parse() first cuts off
 * the part after the last '@', which fills either nth or word and occurrence, then reads the
 * action and its argument. matches() later tests those fields against counters that the caller
 * keeps.
 */
#include "SimFault.h"

namespace orvsim {

namespace {

// A backslash at the very end has nothing to escape and is kept; an unknown escape clears ok and
// returns nothing.
QByteArray unescape(const QString& s, bool* ok)
{
    QByteArray out;
    *ok = true;
    const QByteArray in = s.toLatin1();
    for (int i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const char e = in[++i];
        switch (e) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'e': out += '\x1b'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            bool hexOk = false;
            const int v = in.mid(i + 1, 2).toInt(&hexOk, 16);
            // Two characters must follow the 'x': \x0 at the end of the text fails because i + 2
            // runs past it, while \x0d gives one byte and i then skips both digits.
            if (!hexOk || i + 2 >= in.size()) {
                *ok = false;
                return {};
            }
            out += char(v);
            i += 2;
            break;
        }
        default: *ok = false; return {};
        }
    }
    return out;
}

} // namespace

std::optional<SimFault> SimFault::parse(const QString& faultText, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<SimFault> {
        if (error) *error = QStringLiteral("bad fault '%1': %2").arg(faultText, why);
        return std::nullopt;
    };
    SimFault f;
    QString body = faultText;
    // The last '@' counts, so a reply text may hold one if a WHEN follows: reply=a@b@3 sends a@b
    // to command 3, but reply=a@b sends a to the word b.
    const int at = faultText.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString when = faultText.mid(at + 1);
        body = faultText.left(at);
        bool isNumber = false;
        const int n = when.toInt(&isNumber);
        if (isNumber) {
            if (n < 1) return fail(QStringLiteral("the command number counts from 1"));
            f.nth = n;
        } else {
            const int hash = when.indexOf(QLatin1Char('#'));
            // Lower case, because matches() compares exactly. For stat#2 the word is stat and the
            // occurrence 2; a bare '@' or @#2 leaves no word and is refused.
            f.word = (hash < 0 ? when : when.left(hash)).toLower();
            if (f.word.isEmpty()) return fail(QStringLiteral("no command word after '@'"));
            if (hash >= 0) {
                bool ok = false;
                f.occurrence = when.mid(hash + 1).toInt(&ok);
                if (!ok || f.occurrence < 1) return fail(QStringLiteral("the occurrence counts from 1"));
            }
        }
    }
    const int eq = body.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? body : body.left(eq)).toLower();
    const QString arg = eq < 0 ? QString() : body.mid(eq + 1);
    if (name == QLatin1String("silence")) f.action = Action::Silence;
    else if (name == QLatin1String("garbage")) f.action = Action::Garbage;
    else if (name == QLatin1String("noeol")) f.action = Action::NoLineEnd;
    else if (name == QLatin1String("endless")) f.action = Action::Endless;
    else if (name == QLatin1String("drop")) f.action = Action::Drop;
    else if (name == QLatin1String("delay")) {
        bool ok = false;
        f.delayMs = arg.toInt(&ok);
        if (!ok || f.delayMs < 0) return fail(QStringLiteral("delay needs a number of milliseconds"));
        f.action = Action::Delay;
    } else if (name == QLatin1String("error")) {
        bool ok = false;
        const int code = arg.toInt(&ok);
        // The size test makes 7 fail and 07 pass; -1 has the right length but fails the range.
        if (!ok || code < 0 || code > 99 || arg.size() != 2) return fail(QStringLiteral("error needs a two-digit code"));
        f.text = arg.toLatin1();
        f.action = Action::Error;
    } else if (name == QLatin1String("reply")) {
        bool ok = false;
        f.text = unescape(arg, &ok);
        if (!ok) return fail(QStringLiteral("bad escape in the reply text"));
        f.action = Action::Reply;
    } else {
        return fail(QStringLiteral("unknown action '%1'").arg(name));
    }
    if ((f.action == Action::Delay || f.action == Action::Error) && eq < 0) return fail(QStringLiteral("missing argument"));
    return f;
}

bool SimFault::matches(const QString& commandWord, int number, int wordCount) const
{
    // A command number outranks the other fields: with nth set, word and occurrence are not looked
    // at.
    if (nth > 0) return number == nth;
    if (!word.isEmpty() && word != commandWord) return false;
    if (occurrence > 0) return wordCount == occurrence;
    return true;
}

QString SimFault::describe() const
{
    // The order must follow enum Action, whose value is the index.
    static const char* names[] = {"silence", "delay", "error", "garbage", "noeol", "endless", "reply", "drop"};
    QString s = QString::fromLatin1(names[int(action)]);
    if (action == Action::Delay) s += QStringLiteral("=%1").arg(delayMs);
    // Control characters stay out of the log line: CR LF shows as %0D%0A. parse() takes percent
    // signs literally, so this form is for reading only.
    if (action == Action::Error || action == Action::Reply) s += QLatin1Char('=') + QString::fromLatin1(text.toPercentEncoding(" "));
    if (nth > 0) s += QStringLiteral("@%1").arg(nth);
    else if (!word.isEmpty()) s += QLatin1Char('@') + word + (occurrence > 0 ? QStringLiteral("#%1").arg(occurrence) : QString());
    return s;
}

} // namespace orvsim
