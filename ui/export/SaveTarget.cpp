/*
 * Finds out where a save should go and puts a finished file there in one step. ChooseSaveTarget
 * asks the installed chooser or, with none installed, the file dialog, and completes the name with
 * a suffix. WriteReplacing lets a callback fill a temporary file and renames it over the target.
 * The chooser is a single static object for the whole process and has no lock.
 */
#include "ui/export/SaveTarget.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Errors.h"

namespace orbitscope {

namespace {

SaveChooser& Installed() {
    static SaveChooser chooser;
    return chooser;
}

std::optional<SaveTarget> AskTheUser(QWidget* parent, const QString& title,
                                     const QStringList& filters) {
    QString selected = filters.value(0);
    const QString path =
        QFileDialog::getSaveFileName(parent, title, QString(), filters.join(";;"), &selected);
    if (path.isEmpty()) return std::nullopt;
    // indexOf gives -1 when the dialog hands back a text that is not in the list; the first filter
    // is assumed then.
    return SaveTarget{path, static_cast<int>(std::max<qsizetype>(0, filters.indexOf(selected)))};
}

// "PNG (*.png)" -> "png"
QString FirstSuffixOf(const QString& filter) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9]+)")).match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

[[noreturn]] void Fail(const QString& path, const QString& reason) {
    throw Exception(QStringLiteral("Не удалось записать файл «%1»: %2")
                        .arg(QDir::toNativeSeparators(path), reason)
                        .toStdString());
}

}  // namespace

SaveChooser SetSaveChooser(SaveChooser chooser) {
    // A moved-from std::function has no specified content, so the slot is assigned anew straight
    // away.
    SaveChooser previous = std::move(Installed());
    Installed() = std::move(chooser);
    return previous;
}

std::optional<SaveTarget> ChooseSaveTarget(QWidget* parent, const QString& title,
                                           const QStringList& filters) {
    std::optional<SaveTarget> target =
        Installed() ? Installed()(title, filters) : AskTheUser(parent, title, filters);
    if (!target || target->path.isEmpty()) return std::nullopt;
    const QString suffix = FirstSuffixOf(filters.value(target->filter));
    // With a PNG filter "map" becomes "map.png", while "map.v2" already counts as having a suffix
    // and stays as typed.
    if (QFileInfo(target->path).suffix().isEmpty() && !suffix.isEmpty()) {
        target->path += QLatin1Char('.') + suffix;
    }
    return target;
}

void WriteReplacing(const QString& path, const std::function<QString(const QString&)>& write) {
    const QFileInfo chosen(path);
    // The temporary file lies in the target's own directory because rename() cannot move a file to
    // another file system.
    QTemporaryFile temporary(chosen.absoluteDir().filePath(QLatin1Char('.') + chosen.fileName() +
                                                           QStringLiteral(".XXXXXX")));
    if (!temporary.open()) Fail(path, temporary.errorString());
    // Closed so that the callback can open it by name. The object still removes the file when it
    // goes out of scope, also when Fail throws; after the rename nothing is left under that name.
    temporary.close();
    const QString reason = write(temporary.fileName());
    if (!reason.isEmpty()) Fail(path, reason);
    // The temporary file is private to its owner; the saved one is readable as any other.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces the old file in one step, which QFile::rename does not.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(chosen.absoluteFilePath()).constData()) != 0) {
        Fail(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

}  // namespace orbitscope
