// Shared pieces of the asset writers live beside this file.
