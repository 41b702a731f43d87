#pragma once
// Where the host's e-mails go: the recovery codes of a sign-up and the reset codes a player
// asks for. The one built outbox is a folder (by default "log/mail" in the data folder) that
// an operator's mail relay, or a test, picks the messages up from: one file per message,
// readable by the host's user alone, since each holds a code.

#include <filesystem>
#include <string>

class MailOutbox {
public:
    virtual ~MailOutbox() = default;
    // False when the message could not be handed on.
    virtual bool send(const std::string& to, const std::string& subject, const std::string& text) = 0;
};

class FolderOutbox : public MailOutbox {
public:
    explicit FolderOutbox(std::filesystem::path folder) : folder(std::move(folder)) {}
    bool send(const std::string& to, const std::string& subject, const std::string& text) override;

private:
    std::filesystem::path folder;
};
