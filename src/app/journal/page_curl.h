#pragma once

#include <QImage>

#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace zelmo {

struct PagePaper;

// The page curl of the journal's cover, drawn by the fragment program
// ":/shaders/page_curl.frag" into a framebuffer off screen and handed back
// as a picture the widget paints: no GL surface sits over the page beneath.
// make() throws where no context or program can be had.
class PageCurl {
public:
    static std::unique_ptr<PageCurl> make();
    ~PageCurl();

    // The cover the frames are drawn from, at its device pixels; its size in
    // logical pixels is the size divided by its device pixel ratio.
    void setCover(const QImage &cover);
    // One frame at a progress from 0 (flat) to 1 (gone), premultiplied, with
    // clear pixels where the cover no longer lies.
    QImage frame(qreal progress, const PagePaper &paper);

private:
    PageCurl();
    void open();
    void makeCurrent();

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    std::unique_ptr<QOpenGLTexture> m_texture;
    std::unique_ptr<QOpenGLFramebufferObject> m_target;
    QSizeF m_logical;
};

} // namespace zelmo
