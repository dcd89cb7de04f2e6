/*
 * Renders frames of a curling page with OpenGL off screen and reads them back as images. make
 * opens the context, surface and shader program once; setCover uploads the picture and sizes the
 * framebuffer, and frame draws one quad over it for a given progress. setCover has to come before
 * frame, and again whenever the picture changes. Both make this object's context current first,
 * since other GL code may have run in between.
 */
#include "journal/page_curl.h"

#include "core/app_error.h"
#include "journal/page_paper.h"

#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

namespace zelmo {

namespace {

// A quad over the whole target; v runs down the picture, as the cover's rows.
constexpr const char *vertexSource = R"(#version 120
attribute vec2 aPos;
varying vec2 vUv;
void main()
{
    vUv = vec2((aPos.x + 1.0) * 0.5, (1.0 - aPos.y) * 0.5);
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Four corners of two floats each, in triangle strip order. The corner (-1, 1), top left, gets vUv
// (0, 0) from the vertex program. Drawing reads this array straight from memory, without a vertex
// buffer.
constexpr GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};

} // namespace

// Defined here, where the GL classes that the header only declares are complete.
PageCurl::PageCurl() = default;

PageCurl::~PageCurl()
{
    if (!m_context)
        return;
    // GL objects go while their context is current.
    makeCurrent();
    // Released by hand because the members' own destruction would come after doneCurrent. The
    // surface is declared before the context, so it outlives it.
    m_target.reset();
    m_texture.reset();
    m_program.reset();
    m_context->doneCurrent();
}

std::unique_ptr<PageCurl> PageCurl::make()
{
    // The constructor is private, which rules out std::make_unique. If open throws, curl deletes
    // the half-opened object on the way out.
    std::unique_ptr<PageCurl> curl(new PageCurl);
    curl->open();
    return curl;
}

void PageCurl::open()
{
    m_context = std::make_unique<QOpenGLContext>();
    if (!m_context->create())
        throw AppError(QStringLiteral("no OpenGL context"));
    m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which may differ from the one asked
    // for, so that the two fit together. It has to be set before create.
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface.get()))
        throw AppError(QStringLiteral("no surface for the page curl"));

    QFile file(QStringLiteral(":/shaders/page_curl.frag"));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("the page curl's program is missing"));
    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource) ||
        !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, file.readAll()))
        throw AppError(QStringLiteral("the page curl does not compile: ") + m_program->log());
    // An attribute's location takes effect at linking, so it is bound before link; frame feeds the
    // quad through location 0.
    m_program->bindAttributeLocation("aPos", 0);
    if (!m_program->link())
        throw AppError(QStringLiteral("the page curl does not link: ") + m_program->log());
}

void PageCurl::makeCurrent()
{
    m_context->makeCurrent(m_surface.get());
}

void PageCurl::setCover(const QImage &cover)
{
    makeCurrent();
    // A cover of 1200 by 1600 pixels at ratio 2 is 600 by 800 here, the size the shader is given
    // as uSize.
    m_logical = QSizeF(cover.size()) / cover.devicePixelRatio();
    m_texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    // Rows go up as they are, so that v = 0 is the picture's top.
    m_texture->setData(cover.convertToFormat(QImage::Format_RGBA8888_Premultiplied),
                       QOpenGLTexture::DontGenerateMipMaps);
    m_texture->setMinMagFilters(QOpenGLTexture::Linear, QOpenGLTexture::Linear);
    m_texture->setWrapMode(QOpenGLTexture::ClampToEdge);
    // The framebuffer is as large as the cover in device pixels and is kept while that size stays
    // the same.
    if (!m_target || m_target->size() != cover.size())
        m_target = std::make_unique<QOpenGLFramebufferObject>(cover.size());
}

QImage PageCurl::frame(qreal progress, const PagePaper &paper)
{
    if (!m_texture)
        return {};
    makeCurrent();
    QOpenGLFunctions *gl = m_context->functions();
    m_target->bind();
    gl->glViewport(0, 0, m_target->width(), m_target->height());
    // Cleared to transparent, so pixels the shader leaves out stay clear and the page beneath
    // shows there.
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    // With blending off, the shader's colours replace the cleared pixels unmixed, alpha included.
    gl->glDisable(GL_BLEND);

    m_program->bind();
    const QColor back = paper.back();
    m_program->setUniformValue("uSize", float(m_logical.width()), float(m_logical.height()));
    m_program->setUniformValue("uProgress", float(progress));
    m_program->setUniformValue("uBack", float(back.redF()), float(back.greenF()), float(back.blueF()));
    m_program->setUniformValue("uShade", paper.shadeStrength());
    // The sampler reads texture unit 0, the unit the cover is bound to on the next line.
    m_program->setUniformValue("uCover", 0);
    m_texture->bind(0);
    m_program->enableAttributeArray(0);
    m_program->setAttributeArray(0, GL_FLOAT, quad, 2);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(0);
    m_texture->release(0);
    m_program->release();

    // GL counts rows from the bottom, so the image is flipped to start at the top.
    QImage image = m_target->toImage(true);
    m_target->release();
    // Gives the frame the cover's ratio back: 1200 pixels over 600 logical ones is 2.
    image.setDevicePixelRatio(m_target->width() / m_logical.width());
    return image;
}

} // namespace zelmo
