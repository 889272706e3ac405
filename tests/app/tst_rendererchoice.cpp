#include "app/RendererChoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

class RendererChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void softwareRasterizersAreToldFromGpus_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");

        QTest::addRow("Mesa llvmpipe") << u"llvmpipe (LLVM 15.0.6, 256 bits)"_s << true;
        QTest::addRow("Mesa softpipe") << u"softpipe"_s << true;
        QTest::addRow("old Mesa swrast") << u"Software Rasterizer"_s << true;
        QTest::addRow("OpenSWR") << u"SWR (LLVM 6.0, 256 bits)"_s << true;
        QTest::addRow("zink over lavapipe") << u"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))"_s << true;
        QTest::addRow("WSL over WARP") << u"D3D12 (Microsoft Basic Render Driver)"_s << true;
        QTest::addRow("Apple, no GPU") << u"Apple Software Renderer"_s << true;
        QTest::addRow("radeonsi names LLVM")
            << u"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"_s << false;
        QTest::addRow("Intel") << u"Mesa Intel(R) UHD Graphics 620 (KBL GT2)"_s << false;
        QTest::addRow("NVIDIA") << u"NVIDIA GeForce GTX 1060/PCIe/SSE2"_s << false;
        QTest::addRow("a VM passing the host's GPU") << u"virgl (NVIDIA GeForce RTX 3070)"_s << false;
        QTest::addRow("VMware, host drawn") << u"SVGA3D; build: RELEASE;  LLVM;"_s << false;
        QTest::addRow("no GL context") << QString() << false;
    }
    void softwareRasterizersAreToldFromGpus()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(RendererChoice::isSoftwareRasterizer(renderer), software);
    }
};

QTEST_GUILESS_MAIN(RendererChoiceTest)
#include "tst_rendererchoice.moc"
