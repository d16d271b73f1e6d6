#pragma once
// The per-user cache folder, where the program keeps its protocol logs and the work copies of
// pictures. It holds what other users must not read (server replies, user names, pictures not
// yet published), so it is kept owner-only.
#include <QString>

namespace albryn {

// Makes folder (with its parents) when it is missing and gives the folder itself owner-only
// rights (0700), also when it existed with wider ones. Returns whether it is there now.
bool MakeOwnerOnlyFolder(const QString& folder);

// "Albryn" in the per-user cache location (~/.cache/Albryn or $XDG_CACHE_HOME/Albryn), made
// owner-only as above.
QString CacheFolder();

}  // namespace albryn
