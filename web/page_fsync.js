// fsync for the page: the file is whole in the page's memory already, and the
// page stores each file that changed when the editor next waits for a key
// (storage.js). Emscripten's own fsync copies the whole folder over the
// stored one, removals included, which would take away what another tab
// stored, and stores a save's new version and lock before the rename.
mergeInto(LibraryManager.library, {
  fd_sync: function(fd) {
    return 0;
  },
});
