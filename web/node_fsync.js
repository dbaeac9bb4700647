// fsync for the node build (NODERAWFS): Emscripten 3.1.6's own looks for the
// file's mount, which files opened straight on the host do not have, and
// fails; this one syncs the host file.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function(fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      require('fs').fsyncSync(stream.nfd);
      return 0;
    } catch (e) {
      return 29;  // EIO
    }
  },
});
