#pragma once

#include "state/KvProcessWide.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class KvDownLoadNetwork;

// Single pictures of the object storage (company logo, the user's own picture) on demand.
//
// image(name, callback): the picture at KvPictureAddress::resolve(name) is kept as
// "<images>/<its file name>" (localPath()). When that file exists, image() returns true and the
// caller shows it at once (the callback is not called). Otherwise it starts a download, returns
// false, and every callback waiting for that file is called with its local path once a download
// of it finishes. A failed download calls nothing; the callbacks stay for the next attempt, and
// pictureFailed(local path) tells whoever shows the picture (a person chip stops waiting for it).
// A callback given a context object is dropped with it. GUI thread only.
class KvLogoManagerment final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KvLogoManagerment)
    friend class KvProcessWide<KvLogoManagerment>;

public:
    using Callback = std::function<void(const QString &localPath)>;

    // Made on first use, without a parent; destroyed when the application object goes.
    static KvLogoManagerment *instance();

    bool image(const QString &name, Callback callback, QObject *context = nullptr);
    // Empty for an empty path or one without a plain file name.
    QString localPath(const QString &name) const;

    // Drops every waiting callback and running download (tests).
    void reset();
    // reset() on the shared object, if it was ever made.
    static void resetForTests();

signals:
    // A download of a picture that callbacks wait for failed.
    void pictureFailed(QString localPath);

private slots:
    void slotNetworkDownLoadFinish(QString loaclPath);

private:
    KvLogoManagerment();
    ~KvLogoManagerment() override;

    struct Waiting {
        Callback callback;
        QPointer<QObject> context;
        bool hasContext = false;
    };

    KvDownLoadNetwork *m_download;
    QHash<QString, QList<Waiting>> m_callbacks; // local path -> callbacks waiting for it
};
