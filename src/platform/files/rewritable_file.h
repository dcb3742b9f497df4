#pragma once
// A small file rewritten in place: a rewrite puts the new bytes over the old ones (padded with
// line ends to the file's length), so that, on a disk with no room left, a rewrite no longer
// than the file still succeeds. Each write is flushed to disk before it returns. A reader
// cannot tell a rewrite cut by a power cut from a whole one: keep a checksum in the bytes.
#include "platform/files/descriptor.h"

#include <QByteArray>

class HeldFolder;

class RewritableFile {
public:
    // Makes `name` in `folder` (nothing may have that name yet) holding `bytes`, with room
    // for `spare` more bytes in later rewrites. 0 or the errno.
    int create(const HeldFolder& folder, const char* name, const QByteArray& bytes, qsizetype spare);
    // Opens the file `name` in `folder` for rewriting; 0 or the errno.
    int open(const HeldFolder& folder, const char* name);
    // Makes `bytes` the file's contents; 0 or the errno.
    int rewrite(const QByteArray& bytes);
    // The open file.
    int descriptor() const { return fd_.get(); }

private:
    Descriptor fd_;
    qsizetype length_ = 0;
};
