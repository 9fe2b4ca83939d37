#pragma once

#include "web/KvJoinLink.h"

#include <QObject>
#include <QString>

#include <optional>

class KvJoinLinkView;

// Takes meeting links (KvJoinLink) from the command line of the first start and from later starts,
// and opens the join page with the link's ID and password once start-up and sign-in allow it: at once
// when a user is signed in; after the start-up token check when a remembered token is being checked;
// otherwise the sign-in page first, and the filled join page when the user has signed in. A link
// never joins by itself. Anything that is not a well-formed link is logged and ignored, and so is a
// link while a web page drives the client (its window stays hidden then). The latest link wins.
// User-interface thread only.
class KvJoinLinkController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvJoinLinkController)

public:
    // Created once start-up has sent its token check (the main window exists): while a remembered
    // token is being checked, a link waits for the answer instead of asking for a sign-in.
    explicit KvJoinLinkController(KvJoinLinkView &view, QObject *parent = nullptr);
    ~KvJoinLinkController() override;

    // The link waiting for a sign-in, if any.
    const std::optional<KvJoinLink> &pending() const { return m_pending; }

public slots:
    // A command-line argument of this start or of a later one ("" when there was none).
    void receive(const QString &argument);
    // The user has signed in.
    void signedIn();
    // The start-up token check has been answered, either way.
    void tokenCheckSettled();

private:
    void deliver();

    KvJoinLinkView &m_view;
    std::optional<KvJoinLink> m_pending;
    bool m_awaitingTokenCheck = false;
};
