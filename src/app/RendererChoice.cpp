#include "app/RendererChoice.h"

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcRenderer, "com.fernlake.Velto.App")

QString glRenderer(QOffscreenSurface *surface)
{
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(surface))
        return {};
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = QString::fromLatin1(name);
    context.doneCurrent();
    return renderer;
}

} // namespace

RendererChoice::RendererChoice()
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    // A surface is made on the GUI thread; the context may be made and used on any.
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->create();
    if (!m_surface->isValid())
        return;
    m_reader = std::thread([this] { m_renderer = glRenderer(m_surface.get()); });
}

RendererChoice::~RendererChoice()
{
    finishReading();
}

void RendererChoice::finishReading()
{
    if (m_reader.joinable())
        m_reader.join();
    m_surface.reset();
}

void RendererChoice::apply()
{
    finishReading();
    if (!isSoftwareRasterizer(m_renderer))
        return;
    qCInfo(lcRenderer) << "drawing with the software renderer: OpenGL runs on the processor" << m_renderer;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

bool RendererChoice::isSoftwareRasterizer(QStringView glRenderer)
{
    // Mesa's llvmpipe (also under zink), softpipe and the old swrast and OpenSWR; Windows' WARP as
    // WSL's d3d12 driver names it; Apple's software renderer. A hardware driver built with LLVM
    // (radeonsi) names "LLVM" too, so only the rasterizers' own names count.
    for (const QStringView part : {u"llvmpipe", u"softpipe", u"software", u"basic render driver"})
        if (glRenderer.contains(part, Qt::CaseInsensitive))
            return true;
    return glRenderer.startsWith(u"swr", Qt::CaseInsensitive);
}
