// Recovering a folder of the tree: its deleted files and, recursively, its
// subfolders, below a base path; and the path of a tree item relative to the
// volume root, for keeping the folder structure.
#pragma once

#include <string>

#include "platform/tree_control.h"

namespace restavo {

class CDiskVolume;
class CFolderMap;
struct CRecoverJob;

// The texts of `item` and its ancestors, root first, each followed by a
// backslash, leaving out empty texts and "." (the root folder's name); each
// text is made a SafeComponent.
std::string GetItemPath(CTreeControl& tree, TreeItem item);

// A folder name fit to be a component of an output path: names that would
// leave their parent ("..", separators inside) become the damaged-name
// proposal; "?" damage is kept for the output path preparation to ask about.
std::string SafeComponent(const std::string& name);

// The deleted files of the folder shown by `item` and of every folder below
// it: what recovering that folder asks for.
unsigned CountDeletedFilesBelow(CTreeControl& tree, CFolderMap& folders, TreeItem item);

// Recovers the folder shown by `item` into `basePath` (ending in a
// backslash): the folder "." (the root) goes straight into the base path,
// any other below it under its own name. A deleted folder is always created;
// a folder that still exists only when it holds a deleted file somewhere.
// A folder the run made that none of its files ended up in is removed again.
// A file or folder that fails does not end the walk. False when something in
// it could not be recovered (the user was told).
bool RecoverFolder(CTreeControl& tree, CFolderMap& folders, TreeItem item, const std::string& basePath,
                   CDiskVolume* volume, bool recoverStreams, bool* cancel, CRecoverJob* job);

}  // namespace restavo
