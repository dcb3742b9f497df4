#pragma once
// A DialogService for tests: records every box and request instead of showing anything.
#include "platform/widgets/dialogs.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class RecordingDialogs final : public DialogService {
public:
    struct Message {
        QString text;
        QString title;
    };

    void showMessageBox(const QString& text, const QString& title) override { messages.push_back({text, title}); }
    std::optional<QString> browseForFolder() override
    {
        ++folderRequests;
        return folderAnswer;
    }
    void openWebPage(const QString& address) override { webPages.append(address); }
    void shellOpen(const QString& path) override { openedFolders.append(path); }

    std::vector<Message> messages;
    std::optional<QString> folderAnswer;   // what the next folder picker returns (nothing = cancelled)
    int folderRequests = 0;
    QStringList webPages;
    QStringList openedFolders;
};
