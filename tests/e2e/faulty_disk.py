"""A FUSE file system of the tests' own that misbehaves as a user's disk can: a pass-through of
a backing folder whose writes past a length of a file are refused with an error (EDQUOT as a
quota does while statfs still shows room, ENOSPC as a disk that someone else fills meanwhile),
and whose writes can each take a while (a struggling network disk). It takes writes of up to
128 KiB in one request (big_writes, as libfuse 3 always does) and offers no fallocate and no
unnamed files, as libfuse 2 does not.

    faulty_disk.py MOUNT BACKING [--refuse-past BYTES --error NAME] [--write-seconds S]
                   -- PROGRAM [ARGUMENT...]

Run inside a user and mount namespace of its own (unshare --user --map-root-user --mount): it
mounts the file system, then becomes PROGRAM, while a child process serves the file system and
is killed by the kernel when the program ends, which takes the namespace and its mount along,
however the program ends."""

import argparse
import ctypes
import errno
import os
import signal
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

PR_SET_PDEATHSIG = 1


class FaultyPassThrough(Operations):
    def __init__(self, backing, refuse_past, error, write_seconds):
        self.backing = backing
        self.refuse_past = refuse_past
        self.error = error
        self.write_seconds = write_seconds

    def _path(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def _call(self, function, *arguments):
        try:
            return function(*arguments)
        except OSError as failure:
            raise FuseOSError(failure.errno) from None

    def access(self, path, mode):
        if not os.access(self._path(path), mode):
            raise FuseOSError(errno.EACCES)

    def getattr(self, path, fh=None):
        status = self._call(os.lstat, self._path(path))
        return {key: getattr(status, key) for key in (
            "st_mode", "st_nlink", "st_uid", "st_gid", "st_size", "st_atime", "st_mtime",
            "st_ctime")}

    def readdir(self, path, fh):
        return [".", ".."] + self._call(os.listdir, self._path(path))

    def statfs(self, path):
        status = self._call(os.statvfs, self._path(path))
        return {key: getattr(status, key) for key in (
            "f_bsize", "f_frsize", "f_blocks", "f_bfree", "f_bavail", "f_files", "f_ffree",
            "f_favail", "f_flag", "f_namemax")}

    def chmod(self, path, mode):
        self._call(os.chmod, self._path(path), mode)

    def chown(self, path, uid, gid):
        self._call(os.chown, self._path(path), uid, gid)

    def utimens(self, path, times=None):
        self._call(os.utime, self._path(path), times)

    def create(self, path, mode, fi=None):
        return self._call(os.open, self._path(path), os.O_RDWR | os.O_CREAT | os.O_EXCL, mode)

    def open(self, path, flags):
        return self._call(os.open, self._path(path), flags)

    def read(self, path, size, offset, fh):
        return self._call(os.pread, fh, size, offset)

    def write(self, path, data, offset, fh):
        if self.write_seconds:
            time.sleep(self.write_seconds)
        if self.refuse_past is not None and offset + len(data) > self.refuse_past:
            raise FuseOSError(self.error)
        return self._call(os.pwrite, fh, data, offset)

    def truncate(self, path, length, fh=None):
        self._call(os.truncate, self._path(path), length)

    def flush(self, path, fh):
        return 0

    def fsync(self, path, datasync, fh):
        self._call(os.fsync, fh)

    def release(self, path, fh):
        self._call(os.close, fh)

    def unlink(self, path):
        self._call(os.unlink, self._path(path))

    def rename(self, old, new):
        self._call(os.rename, self._path(old), self._path(new))

    def link(self, target, source):
        self._call(os.link, self._path(source), self._path(target))


def main():
    arguments = sys.argv[1:]
    split = arguments.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("mount")
    parser.add_argument("backing")
    parser.add_argument("--refuse-past", type=int)
    parser.add_argument("--error", default="EDQUOT")
    parser.add_argument("--write-seconds", type=float, default=0.0)
    options = parser.parse_args(arguments[:split])
    program = arguments[split + 1:]

    server = os.fork()
    if server == 0:
        # Ends with the program, its parent, whatever ends it.
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
        if os.getppid() == 1:
            os._exit(0)
        FUSE(FaultyPassThrough(options.backing, options.refuse_past,
                               getattr(errno, options.error), options.write_seconds),
             options.mount, foreground=True, allow_other=False, big_writes=True,
             # A file removed while still open goes at once, not under a .fuse_hidden name
             # until its release, which this server, ending with the program, may not see.
             hard_remove=True)
        os._exit(0)
    deadline = time.monotonic() + 20
    while not os.path.ismount(options.mount):
        if time.monotonic() > deadline or os.waitpid(server, os.WNOHANG) != (0, 0):
            sys.exit("faulty_disk.py: the file system did not mount")
        time.sleep(0.02)
    os.execvp(program[0], program)


if __name__ == "__main__":
    main()
