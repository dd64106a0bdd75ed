// Where a save goes and how it gets there: the file dialog's choice (tests put their own chooser
// in its place), and a file written under a temporary name beside the chosen one and renamed
// over it once complete, so a failed write leaves no half file under the chosen name.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace orbitscope {

struct SaveTarget {
    QString path;
    int filter = 0;  // the index of the chosen filter among those offered
};

using SaveChooser =
    std::function<std::optional<SaveTarget>(const QString& title, const QStringList& filters)>;

// Installs `chooser` (an empty one restores the file dialog) and returns the one it replaced.
SaveChooser SetSaveChooser(SaveChooser chooser);

// None when the user cancels. A name without a suffix gets the chosen filter's first one.
std::optional<SaveTarget> ChooseSaveTarget(QWidget* parent, const QString& title,
                                           const QStringList& filters);

// Calls `write` with a temporary file's name beside `path`, then renames it to `path`.
// `write` returns an empty text on success, the reason of its failure otherwise. Raises
// Exception naming the file and the reason; the temporary file is gone either way and a
// file already under `path` stays as it was.
void WriteReplacing(const QString& path, const std::function<QString(const QString&)>& write);

}  // namespace orbitscope
