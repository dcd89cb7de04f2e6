#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zelmo {

// The pictures of the journal's tiles, decoded at the width a tile shows
// them (its edge times 2.2): a photo or drawing scaled while it is read, so
// a 40-megapixel photo never lies whole in memory, and a video's first
// frame. Both may run on any thread; a file that cannot be read gives a
// null image.
class ThumbDecode {
public:
    // The width a tile of that edge decodes at: 211 for 96, 123 for 56.
    static int widthFor(int edge);
    // The picture at that width (never wider than it is), turned upright.
    static QImage picture(const QString &path, int width);
    // The first frame of the first video stream, at that width.
    static QImage videoFrame(const QString &path, int width);
    // Either, by the attachment's kind, on Qt's thread pool.
    static QCoro::Task<QImage> load(QString path, QString kind, int width);
};

} // namespace zelmo
