#pragma once

// The host program run as a person runs it: quorin-host in its own process on the offscreen
// platform, with a registry that names the test catalogue and a shrunk time scale.

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace hostprogram {

struct HostRun {
    int code = -1;
    QString out;
    QString err;
};

// A registry file for the host program whose plug-in key names that catalogue.
inline QString writeRegistry(const testsupport::TempDir& dir, const QString& catalogue)
{
    const QString path = dir.file(QStringLiteral("registry.json"));
    QFile reg(path);
    EXPECT_TRUE(reg.open(QIODevice::WriteOnly));
    reg.write(QStringLiteral("{ \"HKEY_LOCAL_MACHINE\\\\Software\\\\Kelvra\\\\quorin\\\\ORV480\": "
                             "{ \"Configuration\": {\"sz\": \"%1\"} } }")
                  .arg(catalogue)
                  .toUtf8());
    return path;
}

inline HostRun run(const QStringList& args, const testsupport::TempDir& dir, const QStringList& extraEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORIN_REGISTRY"), dir.file(QStringLiteral("registry.json")));
    env.insert(QStringLiteral("QUORIN_LOG_DIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUORIN_TIME_SCALE"), QStringLiteral("0.02"));
    env.remove(QStringLiteral("QUORIN_WIFI"));
    for (const QString& kv : extraEnv) env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORIN_HOST_EXE), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

inline QString readText(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

inline void writeText(const QString& file, const QString& text)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Sets the n-th (0-based) occurrence of the attribute NAME="..." in the document.
inline void setAttribute(const QString& file, const QString& name, const QString& value, int nth = 0)
{
    QString text = readText(file);
    auto it = QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\"")).globalMatch(text);
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i != nth) continue;
        text.replace(m.capturedStart(1), m.capturedLength(1), value);
        writeText(file, text);
        return;
    }
    ADD_FAILURE() << "no attribute " << name.toStdString() << " #" << nth;
}

inline void setFlag(const QString& file, const QString& name, bool on, int nth = 0)
{
    setAttribute(file, name, on ? QStringLiteral("True") : QStringLiteral("False"), nth);
}

} // namespace hostprogram
