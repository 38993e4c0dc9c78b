#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The window tests draw off screen, also when the build lists them without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings the tests write go to a folder of this process's own, never the user's, and
    // never one that a test running beside it reads.
    QStandardPaths::setTestModeEnabled(true);
    const kwarp16::teste::TPastaTemporaria configuracoes;
    const QString pasta = QString::fromStdString(configuracoes.Caminho().string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
