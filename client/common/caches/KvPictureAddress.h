#pragma once

#include <QString>

// Where a picture named by an answer lives. Backends send a user's "icon" as a whole URL and a
// company "logo" as a key of the object storage; both caches resolve them here, so a picture is
// fetched from the same address whichever cache asks.
namespace KvPictureAddress {
// A whole http(s) URL as it is; anything else relative to the storage base (downloadAddress),
// leading slashes dropped. Empty for an empty name.
QString resolve(const QString &name);
} // namespace KvPictureAddress
