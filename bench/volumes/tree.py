#!/usr/bin/env python3
"""A seeded folder tree of many small files, written onto a bench volume and
then partly deleted, plus the manifest of what the volume held.

  tree.py ntfs SEED FILES FOLDERS MOUNTPOINT MANIFEST   (a mounted ntfs-3g volume)
  tree.py exfat SEED FILES FOLDERS MOUNTPOINT MANIFEST  (a mounted exfat-fuse volume)
  tree.py fat  SEED FILES FOLDERS IMAGE MANIFEST        (a FAT image, through mtools)

Everything (names, sizes, bytes, mtimes, creation order, what is deleted)
follows from SEED, so two builds hold the same files written in the same
order. Folders are created in sorted path order, each one's files right
after it; deletions come last: whole subtrees first, then single files.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field

MAX_DEPTH = 7
FOLDER_WORDS = ["Documents", "Photos", "src", "Projects", "Invoices", "backup",
                "data", "Music", "notes", "Archive 2019", "tmp", "Customer files",
                "lib", "assets", "Rechnungen", "Musique"]
FILE_WORDS = ["report", "Scan", "holiday", "draft", "budget", "letter", "IMG",
              "notes", "Meeting minutes", "invoice", "thesis", "backup copy"]
NON_ASCII = ["Résumé", "данные", "数据", "Ünïcødé", "Ελληνικά"]
EXTENSIONS = ["txt", "jpg", "doc", "pdf", "c", "h", "dat", "log", "xml", "png",
              "csv", "zip"]
FIRST_MTIME = 1_580_000_000     # early 2020; file i is dated i seconds later
POOL_BYTES = 8 << 20            # file bytes are slices of one seeded pool
SUBTREE_SHARE = 0.15            # files lost with whole deleted folders
DELETED_SHARE = 1 / 3           # all files deleted, subtrees included


@dataclass(eq=False)        # folders link both ways: compare by identity
class Folder:
    path: str                   # "" for the root
    depth: int
    parent: "Folder | None"
    files: list = field(default_factory=list)       # indices into Plan.files
    children: list = field(default_factory=list)
    deleted: bool = False


@dataclass(eq=False)
class File:
    folder: Folder
    name: str
    size: int
    deleted: bool = False

    @property
    def path(self):
        return f"{self.folder.path}/{self.name}" if self.folder.path else self.name


class Plan:
    def __init__(self, seed, file_count, folder_count):
        self.rng = random.Random(seed)
        self.root = Folder("", 0, None)
        self.folders = [self.root]
        self.files = []
        self._make_folders(folder_count)
        self._make_files(file_count)
        self._choose_deletions()
        self.pool = random.Random(seed * 7919 + 1).randbytes(POOL_BYTES)

    def _make_folders(self, count):
        rng = self.rng
        for i in range(1, count + 1):
            # Some new folders go below one of the last few made, so the
            # tree grows a few deep branches besides its wide levels.
            while True:
                if rng.random() < 0.2:
                    parent = self.folders[max(0, len(self.folders) - rng.randint(1, 8))]
                else:
                    parent = rng.choice(self.folders)
                if parent.depth < MAX_DEPTH:
                    break
            name = f"{rng.choice(FOLDER_WORDS)} {i:04d}" if rng.random() < 0.7 else f"D{i:05d}"
            path = f"{parent.path}/{name}" if parent.path else name
            folder = Folder(path, parent.depth + 1, parent)
            parent.children.append(folder)
            self.folders.append(folder)

    def _file_name(self, n):
        rng = self.rng
        ext = rng.choice(EXTENSIONS)
        style = rng.random()
        if style < 0.25:
            return f"F{n:07d}.{ext.upper()}"                        # 8.3 upper case
        if style < 0.60:
            return f"f{n:07d}.{ext}"                                # 8.3 lower case
        if style < 0.99:
            return f"{rng.choice(FILE_WORDS)} {n} ({rng.randrange(10)}).{ext}"
        return f"{rng.choice(NON_ASCII)} {n}.{ext}"

    def _file_size(self, big):
        rng = self.rng
        if big:
            return rng.randrange(256 << 10, 8 << 20)
        k = rng.random()
        if k < 0.02:
            return 0
        if k < 0.30:
            return rng.randrange(1, 700)                # small enough to stay in an MFT record
        if k < 0.95:
            return rng.randrange(700, 8 << 10)
        return rng.randrange(8 << 10, 128 << 10)

    def _make_files(self, count):
        rng = self.rng
        # Heavy-tailed folder weights: most folders hold a few files, some
        # hold thousands.
        weights = [min(rng.paretovariate(1.1), 200.0) for _ in self.folders]
        homes = rng.choices(self.folders, weights=weights, k=count)
        big_every = 2000                                # one file in 2,000 is large
        for n, home in enumerate(homes):
            f = File(home, self._file_name(n), self._file_size(n % big_every == big_every - 1))
            home.files.append(len(self.files))
            self.files.append(f)

    def _subtree(self, folder):
        stack, out = [folder], []
        while stack:
            f = stack.pop()
            out.append(f)
            stack.extend(f.children)
        return out

    def _choose_deletions(self):
        rng = self.rng
        total = len(self.files)
        lost = 0
        for folder in rng.sample(self.folders[1:], len(self.folders) - 1):
            if lost >= SUBTREE_SHARE * total:
                break
            if any(f.deleted for f in self._ancestry(folder)):
                continue
            sub = self._subtree(folder)
            count = sum(len(f.files) for f in sub)
            if count > 0.02 * total or any(f.deleted for f in sub):
                continue
            for f in sub:
                f.deleted = True
                for i in f.files:
                    self.files[i].deleted = True
            lost += count
        survivors = [f for f in self.files if not f.deleted]
        chance = max(0.0, (DELETED_SHARE * total - lost) / max(1, len(survivors)))
        for f in survivors:
            if rng.random() < chance:
                f.deleted = True

    @staticmethod
    def _ancestry(folder):
        while folder is not None:
            yield folder
            folder = folder.parent

    def deleted_roots(self):
        """The deleted folders whose parent lives, in sorted order."""
        return sorted((f for f in self.folders if f.deleted and not f.parent.deleted),
                      key=lambda f: f.path)

    def sorted_folders(self):
        return sorted(self.folders, key=lambda f: f.path)

    def content(self, index):
        f = self.files[index]
        head = f"{index} {f.path}\n".encode()
        if f.size <= len(head):
            return head[:f.size]
        rest = f.size - len(head)
        start = (index * 2654435761) % (POOL_BYTES - rest) if rest < POOL_BYTES else 0
        return head + self.pool[start:start + rest]

    def write_manifest(self, path):
        with open(path, "w", encoding="utf-8") as out:
            out.write("#kind\tstate\tsize\tpath\n")
            for folder in self.sorted_folders()[1:]:
                out.write(f"d\t{state(folder.deleted)}\t0\t{folder.path}\n")
            for f in self.files:
                out.write(f"f\t{state(f.deleted)}\t{f.size}\t{f.path}\n")
        folders_gone = sum(f.deleted for f in self.folders)
        files_gone = sum(f.deleted for f in self.files)
        print(f"tree: {len(self.folders) - 1} folders ({folders_gone} deleted), "
              f"{len(self.files)} files ({files_gone} deleted), "
              f"{sum(f.size for f in self.files) >> 20} MiB of file data", file=sys.stderr)


def state(deleted):
    return "deleted" if deleted else "live"


def write_file(plan, index, name, dir_fd):
    fd = os.open(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644, dir_fd=dir_fd)
    try:
        view = memoryview(plan.content(index))
        while view:
            view = view[os.write(fd, view):]
        mtime = FIRST_MTIME + index
        os.utime(fd, (mtime, mtime))
    finally:
        os.close(fd)


def fill_mounted(plan, mountpoint):
    """Creates every folder and file through the mounted volume, then deletes.
    Paths are opened relative to their folder, so ntfs-3g is not asked to
    look up every ancestor again for each file. The FUSE drivers (ntfs-3g,
    exfat-fuse) are written through alike."""
    for folder in plan.sorted_folders():
        where = os.path.join(mountpoint, folder.path)
        if folder.path:
            os.mkdir(where)
        dir_fd = os.open(where, os.O_RDONLY | os.O_DIRECTORY)
        try:
            for i in folder.files:
                write_file(plan, i, plan.files[i].name, dir_fd)
        finally:
            os.close(dir_fd)
    os.sync()
    for top in plan.deleted_roots():
        shutil.rmtree(os.path.join(mountpoint, top.path))
    for f in plan.files:
        if f.deleted and not f.folder.deleted:
            os.unlink(os.path.join(mountpoint, f.path))


def mtools(tool, image, args, per_call):
    for k in range(0, len(args), per_call):
        subprocess.run([tool, "-i", image] + args[k:k + per_call], check=True)


def fill_fat(plan, image):
    """mtools writes straight into the image: the folders in a few mmd calls,
    then one mcopy per folder from a scratch folder holding that folder's
    files, listed in creation order (mcopy copies its arguments in the order
    given, whatever order the scratch folder lists them in)."""
    folders = plan.sorted_folders()
    mtools("mmd", image, ["::/" + f.path for f in folders[1:]], 500)
    scratch = tempfile.mkdtemp(prefix=".fat-files.", dir=os.path.dirname(os.path.abspath(image)))
    scratch_fd = os.open(scratch, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for folder in folders:
            if not folder.files:
                continue
            names = []
            for i in folder.files:
                name = plan.files[i].name
                write_file(plan, i, name, scratch_fd)
                names.append(os.path.join(scratch, name))
            target = f"::/{folder.path}/" if folder.path else "::/"
            for k in range(0, len(names), 1000):
                subprocess.run(["mcopy", "-m", "-i", image] + names[k:k + 1000] + [target],
                               check=True)
            for name in names:
                os.unlink(name)
    finally:
        os.close(scratch_fd)
        shutil.rmtree(scratch, ignore_errors=True)
    mtools("mdeltree", image, ["::/" + f.path for f in plan.deleted_roots()], 200)
    mtools("mdel", image, ["::/" + f.path for f in plan.files
                           if f.deleted and not f.folder.deleted], 500)


def main(argv):
    if len(argv) != 7 or argv[1] not in ("ntfs", "exfat", "fat"):
        sys.exit(__doc__)
    # Stopped by the driver: leave through the cleanups (the scratch folder).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    kind, seed, files, folders, target, manifest = argv[1:]
    plan = Plan(int(seed), int(files), int(folders))
    plan.write_manifest(manifest)
    if kind in ("ntfs", "exfat"):
        fill_mounted(plan, target)
    else:
        fill_fat(plan, target)


if __name__ == "__main__":
    main(sys.argv)
