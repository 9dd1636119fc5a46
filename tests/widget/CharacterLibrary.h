#pragma once
// A library folder for the character page tests: program() points at it, and TSZF holds the rows
// the tests ask for.

#include "common/store/Library.h"
#include "common/store/Settings.h"
#include "lumio/store/Program.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>

namespace character_library {

// A fresh library folder under `root`, with the settings file beside the library.
inline QString UseFreshLibrary(const QString& root)
{
    store::shutdownLibrary();
    const QString folder = root + QStringLiteral("/%1/").arg(QRandomGenerator::global()->generate());
    QDir().mkpath(folder);
    auto& program = lumio::program();
    program.AppFolder = folder;
    program.LibraryPath = folder + QStringLiteral("dat.db");
    program.SettingsPath = folder + QStringLiteral("sys.ini");
    program.settings = lumio::AppSettings();
    store::setSettingsPath(program.SettingsPath);
    return folder;
}

// `count` rows of `category` whose text is prefix + n and description "说明" + n (n from 1); the
// rows whose n is in `withoutDescription` have a NULL description.
inline void AddCharacters(const QString& category, int count, const QString& prefix,
                          const QList<int>& withoutDescription = {})
{
    const store::LibraryScope library(lumio::program().LibraryPath);
    QVERIFY(library);
    auto& db = store::LibraryConnection();
    SQLite::Transaction t(db);
    SQLite::Statement ins(db, "INSERT INTO TSZF(FL,MC,SM) VALUES(?,?,?)");
    for (int n = 1; n <= count; ++n) {
        ins.bind(1, category.toStdString());
        ins.bind(2, (prefix + QString::number(n)).toStdString());
        if (withoutDescription.contains(n))
            ins.bind(3);
        else
            ins.bind(3, QStringLiteral("说明%1").arg(n).toStdString());
        ins.exec();
        ins.reset();
    }
    t.commit();
}

} // namespace character_library
