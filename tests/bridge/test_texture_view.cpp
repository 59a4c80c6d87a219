// The application's texture view: it draws the texture's newest picture over
// its whole area and repaints when a frame is marked from any thread.
#include <QPointer>
#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>

#include "core/ui/texture_view.h"
#include "engine/texture_registry.h"

namespace {

// A texture whose picture the test sets: 2 x 2 pixels, one colour each.
struct Picture {
    std::mutex m;
    std::vector<std::uint8_t> rgba;
    void set(std::initializer_list<QRgb> pixels) {
        std::lock_guard lock(m);
        rgba.clear();
        for (QRgb p : pixels) rgba.insert(rgba.end(), {std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)),
                                                      std::uint8_t(qBlue(p)), 255});
    }
    std::shared_ptr<engine::PixelBufferTexture> texture() {
        return std::make_shared<engine::PixelBufferTexture>([this](std::size_t, std::size_t) {
            std::lock_guard lock(m);
            return rgba.empty() ? engine::PixelBuffer{} : engine::PixelBuffer{rgba.data(), 2, 2};
        });
    }
};

// Counts the paints a widget gets, and the calls posted to it.
struct PaintCounter : QObject {
    std::atomic<int> paints{0}, posted{0};
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        if (e->type() == QEvent::MetaCall) ++posted;
        return false;
    }
};

QRgb at(const QImage& img, double fx, double fy) {
    return img.pixel(int(fx * img.width()), int(fy * img.height())) & 0xFFFFFF;
}

}  // namespace

class TextureViewTest : public QObject {
    Q_OBJECT

private slots:
    void drawsTheNewestPictureOverTheView() {
        engine::TextureRegistry textures;
        Picture pic;
        const auto id = textures.registerTexture(pic.texture());
        core::TextureView view(&textures);
        view.resize(40, 20);
        view.setTextureId(id);
        // Nothing before the first picture.
        QImage img = view.grab().toImage();
        QVERIFY(at(img, 0.1, 0.1) != 0xFF0000);

        pic.set({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
        img = view.grab().toImage();
        QCOMPARE(img.size(), QSize(40, 20));
        QCOMPARE(at(img, 0.1, 0.1), QRgb(0xFF0000));
        QCOMPARE(at(img, 0.9, 0.1), QRgb(0x00FF00));
        QCOMPARE(at(img, 0.1, 0.9), QRgb(0x0000FF));
        QCOMPARE(at(img, 0.9, 0.9), QRgb(0xFFFFFF));
    }

    void repaintsWhenAFrameIsMarkedOnAnotherThread() {
        engine::TextureRegistry textures;
        Picture pic;
        pic.set({0, 0, 0, 0});
        const auto id = textures.registerTexture(pic.texture());
        core::TextureView view(&textures);
        view.resize(20, 20);
        view.setTextureId(id);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        PaintCounter counter;
        view.installEventFilter(&counter);
        QTest::qWait(50);
        const int before = counter.paints;

        // Many frames before the UI thread gets to run: one call posted, not one per frame.
        std::thread([&] {
            for (int i = 0; i < 500; ++i) textures.markFrameAvailable(id);
        }).join();
        QTRY_VERIFY(counter.paints > before);
        QTest::qWait(50);
        QCOMPARE(int(counter.posted), 1);

        // A marked frame of another texture leaves the view alone.
        const auto other = textures.registerTexture(pic.texture());
        const int settled = counter.paints;
        std::thread([&] { textures.markFrameAvailable(other); }).join();
        QTest::qWait(50);
        QCOMPARE(int(counter.paints), settled);

        // Switched to the other texture, its frames repaint the view and the first one's do not.
        view.setTextureId(other);
        QTest::qWait(50);
        const int switched = counter.paints;
        std::thread([&] { textures.markFrameAvailable(id); }).join();
        QTest::qWait(50);
        QCOMPARE(int(counter.paints), switched);
        std::thread([&] { textures.markFrameAvailable(other); }).join();
        QTRY_VERIFY(counter.paints > switched);
    }

    // A view destroyed while frames keep coming: nothing runs for it afterwards.
    void survivesFramesDuringItsDestruction() {
        engine::TextureRegistry textures;
        Picture pic;
        pic.set({0, 0, 0, 0});
        const auto id = textures.registerTexture(pic.texture());
        std::atomic<bool> run{true};
        std::atomic<int> marks{0};
        std::thread marker([&] {
            while (run) {
                textures.markFrameAvailable(id);
                ++marks;
            }
        });
        for (int i = 0; i < 20; ++i) {
            auto* view = new core::TextureView(&textures);
            view->resize(10, 10);
            view->setTextureId(id);
            view->show();
            QTest::qWait(2);
            delete view;
            QCoreApplication::processEvents();
        }
        run = false;
        marker.join();
        QVERIFY(marks > 0);
        // And a texture unregistered under a live view leaves it blank, not broken.
        core::TextureView view(&textures);
        view.resize(10, 10);
        view.setTextureId(id);
        pic.set({0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
        QCOMPARE(at(view.grab().toImage(), 0.5, 0.5), QRgb(0xFF0000));
        textures.unregisterTexture(id);
        QVERIFY(at(view.grab().toImage(), 0.5, 0.5) != 0xFF0000);
    }
};

QTEST_MAIN(TextureViewTest)
#include "test_texture_view.moc"
