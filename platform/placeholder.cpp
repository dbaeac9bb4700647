// Keeps the library non-empty until the modules land; remove once they do.
