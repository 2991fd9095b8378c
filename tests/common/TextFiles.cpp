/*
 * Reads and writes whole text files and turns PDF and HTML reports into plain strings that a test
 * can compare. The PDF functions run the command-line tools pdftotext and pdffonts, wait up to 60
 * seconds for each and parse its standard output, while htmlRows works on a string in memory. A
 * failed read gives an empty result, so for readText an unreadable file looks the same as an empty
 * one.
 */
#include "TextFiles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace testsupport {

QString readText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

bool writeText(const QString& file, const QString& text)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = text.toUtf8();
    // Compares bytes, not characters: "é" is one character but two bytes in UTF-8.
    return f.write(bytes) == bytes.size();
}

QStringList pdfPages(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0) return {};
    // Pages end in a form feed.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty piece: "a\fb\f" splits into "a", "b" and
    // "". Blank pages further forward stay, which keeps page numbers right.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QList<PdfFont> pdfFonts(const QString& file)
{
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {file});
    if (!pdffonts.waitForFinished(60000) || pdffonts.exitStatus() != QProcess::NormalExit || pdffonts.exitCode() != 0) return {};
    // Two lines of head; then a font per line: name, type words, encoding, emb, sub, uni, object.
    QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<PdfFont> fonts;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList words = lines[i].simplified().split(QLatin1Char(' '));
        if (words.size() < 7) continue;
        QString name = words.first();
        // For "ABCDEF+Foo" the plus is at 6 and mid(7) gives "Foo"; without a plus indexOf gives
        // -1 and mid(0) keeps the whole name.
        name = name.mid(name.indexOf(QLatin1Char('+')) + 1);
        // Counted from the end because the type may be several words, while emb, sub, uni and the
        // two object numbers are always the last five. In "Foo CID TrueType Identity-H yes yes yes
        // 12 0" there are 9 words, and word 4 is emb.
        fonts << PdfFont {name, words.at(words.size() - 5) == QLatin1String("yes")};
    }
    return fonts;
}

QList<QStringList> htmlRows(const QString& html)
{
    // The lazy group stops at the first closing tag, and the option lets a row span several lines.
    static const QRegularExpression rowPattern(QStringLiteral("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(
        QStringLiteral("<t[dh][^>]*>(.*?)</t[dh]>"), QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> rows;
    for (auto r = rowPattern.globalMatch(html); r.hasNext();) {
        QStringList cells;
        for (auto c = cellPattern.globalMatch(r.next().captured(1)); c.hasNext();)
            cells << QTextDocumentFragment::fromHtml(c.next().captured(1)).toPlainText().simplified();
        rows << cells;
    }
    return rows;
}

} // namespace testsupport
