// SPDX-License-Identifier: MIT
// Intentionally empty: keeps a library with no sources yet linkable.
