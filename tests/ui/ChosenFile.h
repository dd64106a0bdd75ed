// The chooser a test puts in place of the file dialog, for as long as it lives: every save goes
// to one path with one filter, and the titles it was asked under are kept.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "ui/export/SaveTarget.h"

namespace orbitscope::test {

class ChosenFile {
  public:
    ChosenFile(QString path, int filter) {
        previous_ = SetSaveChooser(
            [this, path = std::move(path), filter](const QString& title, const QStringList&) {
                titles << title;
                return std::optional<SaveTarget>(SaveTarget{path, filter});
            });
    }
    ~ChosenFile() { SetSaveChooser(previous_); }
    ChosenFile(const ChosenFile&) = delete;
    ChosenFile& operator=(const ChosenFile&) = delete;

    QStringList titles;

  private:
    SaveChooser previous_;
};

}  // namespace orbitscope::test
