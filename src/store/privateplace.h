#pragma once

#include <QString>

// The data folder, the database's folder and the database are this user's
// alone: no symbolic link stands in their place (another user could steer
// it), they belong to the user, and their mode is 700 (folders) or 600
// (files), made so and then checked through the open descriptor.
namespace PrivatePlace {

enum class Kind { Folder, File };

// Empty when the existing path is such a place (its mode made private when
// makePrivate is set); otherwise the refusal in the operator's words, naming
// the path and saying what to do. Nothing is written on a refusal.
QString secure(const QString &path, Kind kind, bool makePrivate = true);

// For a path that may not exist yet: empty when nothing stands there or
// secure() accepts what does.
QString secureIfPresent(const QString &path, Kind kind, bool makePrivate = true);

}  // namespace PrivatePlace
