#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvsim {

// A scripted fault: what the simulated analyzer does in place of its normal reply, and to which
// commands. Written as ACTION[=ARG][@WHEN]:
//   silence          no reply at all
//   delay=MS         the reply comes MS (virtual) milliseconds late
//   error=NN         "!NN" CR LF in place of the reply
//   garbage          a few bytes of noise without a line ending in place of the reply
//   noeol            the reply without its CR LF
//   endless          characters without a line ending, until the next byte arrives from the host
//   reply=TEXT       TEXT in place of the reply (\r \n \e \xHH escapes; no CR LF is added)
//   drop             the port disappears (the pseudo-terminal's master is closed)
// WHEN: N (the N-th command received, counting from 1), WORD (every command whose word, the text
// before "=", is WORD; "esc" names the escape character), WORD#K (the K-th such command), or
// nothing (every command).
struct SimFault {
    enum class Action { Silence, Delay, Error, Garbage, NoLineEnd, Endless, Reply, Drop };
    Action action = Action::Silence;
    int delayMs = 0;
    QByteArray text; // the error code ("57") or the replacement reply
    int nth = 0; // > 0: the nth command overall
    QString word; // the command word, lower case; empty: any
    int occurrence = 0; // > 0: the occurrence-th command with that word

    // Parses the written form; nullopt and an error text when it is malformed.
    static std::optional<SimFault> parse(const QString& faultText, QString* error = nullptr);
    // Whether the fault applies to a command: its word, its number overall and the number of
    // commands with the same word so far (both counting from 1).
    bool matches(const QString& commandWord, int number, int wordCount) const;
    QString describe() const;
};

} // namespace orvsim
