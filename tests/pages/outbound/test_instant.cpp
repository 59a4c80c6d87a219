// Instant pickups: the DO list of the form, the photo room and names, the
// form's checks, the multipart upload over HTTP and its outcomes, the page
// drawn from its document, and the read-only order detail.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>

#include "core/platform/platform.h"
#include "core/ui/kit_button.h"
#include "outbound_testing.h"
#include "pages/outbound/instant_form.h"
#include "pages/outbound/instant_page.h"
#include "pages/outbound/outbound_order_dialog.h"
#include "pages/outbound/stamp_camera.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

const char* kUpload = "/api/outbound/instant";
const char* kOrder = "/api/outbound/instant/order";

// Answers the file dialog with the files it holds.
class FakePicker : public core::platform::ImagePicker {
public:
    QList<core::platform::PickedImage> files;
    QString failure;
    core::platform::ImageRequest last;
    void pickFromFiles(const core::platform::ImageRequest& r, core::platform::ImagesFn done) override {
        last = r;
        done(files, failure);
    }
    void pickFromCamera(const core::platform::ImageRequest&, core::platform::ImagesFn done) override {
        done({}, QString::fromLatin1(core::platform::kNoCamera));
    }
};

// n images whose names end in i.jpg and whose bytes are "jpeg-" plus i. The default Windows-style
// path checks that the form keeps only the base name, such as img1.jpg.
QList<core::platform::PickedImage> files(int n, const QString& prefix = "C:\\Users\\gudang\\img") {
    QList<core::platform::PickedImage> out;
    for (int i = 1; i <= n; ++i) out << core::platform::PickedImage{prefix + QString::number(i) + ".jpg", QByteArray("jpeg-") + QByteArray::number(i)};
    return out;
}

QStringList names(const NewInstant& f) {
    QStringList out;
    for (const auto& p : f.photos()) out << p.name;
    return out;
}

}  // namespace

class InstantTest : public QObject {
    Q_OBJECT
    Env env_;
    FakePicker picker_;

    // limit is the form's photo limit; a non-empty doCode starts the form with that DO.
    NewInstant* pushForm(int limit, const QString& doCode = {}) {
        auto form = new NewInstant(limit, doCode);
        env_.showPage(form);
        return form;
    }
    // Fills in the DO and phone, picks `photos` from the gallery and opens the camera page.
    InstantCamera* openCamera(NewInstant* form, int photos) {
        form->doField()->setText("do-1");
        form->phoneField()->setText("0812");
        picker_.files = files(photos);
        // Gallery photos are added before the camera opens, so the camera sees how much room is
        // left.
        form->gallery();
        form->camera();
        return qobject_cast<InstantCamera*>(env_.nav->top()->content());
    }

private slots:
    void initTestCase() {
        QVERIFY(env_.start());
        // One picker serves every test and is taken out again in cleanupTestCase.
        core::platform::setImagePicker(&picker_);
    }
    void cleanupTestCase() { core::platform::setImagePicker(nullptr); }
    void init() {
        env_.reset();
        // Files and failure are cleared, so one test's gallery answer never leaks into the next.
        picker_.files.clear();
        picker_.failure.clear();
    }

    void doEntry_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("dos");
        QTest::newRow("mixed separators and case, one twice")
            << QString() << "do-1, do-2;do-1 do-3" << QStringList{"DO-1", "DO-2", "DO-3"};
        QTest::newRow("tabs and line breaks") << QString() << "a1\tb2\n\nc3" << QStringList{"A1", "B2", "C3"};
        // Separators alone add nothing.
        QTest::newRow("separators only") << QString() << " ,; " << QStringList{};
        // A code the form started with stays first, and typing it again in another case adds
        // nothing.
        QTest::newRow("already there from the summary") << "DO-9" << "do-9;do-10" << QStringList{"DO-9", "DO-10"};
    }
    void doEntry() {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QStringList, dos);
        auto form = pushForm(5, start);
        form->doField()->setText(typed);
        QTest::keyClick(form->doField(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(form->dos(), dos);
        // After an entry with text, the field is cleared for the next scan.
        if (!typed.trimmed().isEmpty()) QVERIFY(form->doField()->text().isEmpty());
        // Each code has its chip with a remove button.
        for (const QString& code : dos) QVERIFY(findButton<QToolButton>(form, "Remove " + code));
        if (!dos.isEmpty()) {
            // Removing the first chip leaves the others in order.
            findButton<QToolButton>(form, "Remove " + dos.first())->click();
            QCOMPARE(form->dos(), dos.mid(1));
        }
    }

    void enterOnEmptyMovesToPhone() {
        auto form = pushForm(5);
        // The window is activated so the focus check below can succeed.
        form->window()->activateWindow();
        form->doField()->setFocus();
        form->doField()->setText("   ");
        QTest::keyClick(form->doField(), Qt::Key_Return);
        QVERIFY(form->dos().isEmpty());
        QTRY_VERIFY(form->phoneField()->hasFocus());
    }

    void galleryRoom_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("askedLimit");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("heading");
        // The picker is asked for the room left: limit 5 with 2 held asks for 3, and of six
        // returned only the first three are kept. A full form asks for 1 and drops its oldest
        // photo; with limit 1 the new photo replaces the old one.
        QTest::newRow("5 with 2, six chosen: first 3") << 5 << 2 << 6 << 3
            << QStringList{"old1.jpg", "old2.jpg", "img1.jpg", "img2.jpg", "img3.jpg"} << "Photos (5 / 5)";
        QTest::newRow("limit 1: the new one replaces") << 1 << 1 << 1 << 1 << QStringList{"img1.jpg"} << "Photo";
        QTest::newRow("full form takes one more, drops the oldest") << 3 << 3 << 2 << 1
            << QStringList{"old2.jpg", "old3.jpg", "img1.jpg"} << "Photos (3 / 3)";
    }
    void galleryRoom() {
        QFETCH(int, limit);
        QFETCH(int, before);
        QFETCH(int, picked);
        QFETCH(int, askedLimit);
        QFETCH(QStringList, kept);
        QFETCH(QString, heading);
        auto form = pushForm(limit);
        picker_.files = files(before, "/home/gudang/old");
        // Each old photo goes in through its own gallery call, so all are held before the measured
        // pick.
        for (int i = 0; i < before; ++i) {
            picker_.files = files(before, "/home/gudang/old").mid(i, 1);
            form->gallery();
        }
        picker_.files = files(picked);
        form->gallery();
        QCOMPARE(picker_.last.limit, askedLimit);
        // Every pick asks for at most 1600 px width and JPEG quality 85.
        QCOMPARE(picker_.last.maxWidth, 1600);
        QCOMPARE(picker_.last.jpegQuality, 85);
        QCOMPARE(names(*form), kept);
        QCOMPARE(form->photoHeading()->text(), heading);
        // Gallery photos carry no MIME type; the upload later sends them as image/jpeg.
        for (const auto& p : form->photos()) QVERIFY(p.mime.isEmpty());
    }

    void galleryFailure() {
        auto form = pushForm(5);
        picker_.failure = "access denied";
        form->gallery();
        // A picker failure is prefixed with "Could not get the photo: " and adds no photo.
        QCOMPARE(form->error(), QString("Could not get the photo: access denied"));
        QVERIFY(form->photos().isEmpty());
    }

    // Camera photo names keep counting after a photo was removed, so two
    // parts of one upload never share a file name.
    void cameraNamesNeverRepeat() {
        auto form = pushForm(5);
        form->takeCameraPhotos({"a", "b"});
        form->removePhoto(0);
        form->takeCameraPhotos({"c"});
        // a and b become instant_1 and instant_2. Removing the first and adding c gives instant_3,
        // not a second instant_1.
        QCOMPARE(names(*form), (QStringList{"instant_2.jpg", "instant_3.jpg"}));
        for (const auto& p : form->photos()) QCOMPARE(p.mime, QString("image/jpeg"));
    }

    void cameraNeedsDoAndPhone() {
        auto form = pushForm(5);
        form->phoneField()->setText("0812");
        form->camera();
        // The camera needs both DO and phone; with only the phone it sets this error and stays on
        // the form.
        QCOMPARE(form->error(), QString("Scan the DO and type the phone first: they go on the photos."));
        QCOMPARE(env_.nav->top()->content(), form);
    }

    // On this build the camera page opens on the camera's failure; back leaves the form's photos.
    void cameraPageShowsFailure() {
        auto form = pushForm(5);
        auto cam = openCamera(form, 1);
        QVERIFY(cam);
        // The page shows kNoCamera as its error and builds no Done button.
        QCOMPARE(cam->error(), QString::fromLatin1(core::platform::kNoCamera));
        QVERIFY(findText(cam, QString::fromLatin1(core::platform::kNoCamera)));
        QVERIFY(!findButton<QAbstractButton>(cam, "Done"));
        env_.nav->pop();
        QCoreApplication::processEvents();
        QCOMPARE(env_.nav->top()->content(), form);
        // Back returns to the form with its gallery photo untouched.
        QCOMPARE(names(*form), QStringList{"img1.jpg"});
    }

    // A photo that fails keeps the ones taken before, and "Done" still returns them.
    void failedShotKeepsPhotos() {
        auto form = pushForm(5);
        auto cam = openCamera(form, 1);
        QVERIFY(cam);
        QImage still(800, 600, QImage::Format_RGB32);
        still.fill(Qt::darkCyan);
        cam->shoot(testenv::encoded(still, "JPEG"), QDateTime::currentDateTimeUtc());
        // The second shot's bytes are not an image, so it sets an error after the first, valid
        // shot was kept.
        cam->shoot("not a picture", QDateTime::currentDateTimeUtc());
        QVERIFY(cam->error().startsWith("Taking the photo failed: "));
        QAbstractButton* done = findButton<QAbstractButton>(cam, "Done");
        QVERIFY(done);
        tap(done);
        QTRY_COMPARE(env_.nav->top()->content(), static_cast<QWidget*>(form));
        // Done returns the one good shot, named instant_1.jpg, after the gallery photo.
        QCOMPARE(names(*form), (QStringList{"img1.jpg", "instant_1.jpg"}));
    }

    // A full form opens the camera for one photo; the stamped photo replaces the oldest.
    void cameraFillsFullForm() {
        auto form = pushForm(5);
        // Five gallery photos fill the form, so the camera opens for one photo and closes itself
        // after one shot.
        auto cam = openCamera(form, 5);
        QVERIFY(cam);
        QImage still(800, 600, QImage::Format_RGB32);
        still.fill(Qt::darkCyan);
        cam->shoot(testenv::encoded(still, "JPEG"), QDateTime::currentDateTimeUtc());
        QCoreApplication::processEvents();
        QCOMPARE(env_.nav->top()->content(), form);  // one to take: it closed itself
        QCOMPARE(names(*form), (QStringList{"img2.jpg", "img3.jpg", "img4.jpg", "img5.jpg", "instant_1.jpg"}));
        const QImage stamped = QImage::fromData(form->photos().last().bytes, "JPEG");
        // The 800 × 600 still comes back stamped as a 600 × 600 JPEG.
        QCOMPARE(stamped.size(), QSize(600, 600));
    }

    void saveChecks_data() {
        QTest::addColumn<QString>("dos");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<QString>("error");
        // Checks run in the order DO, phone, photo. A phone of spaces counts as blank.
        QTest::newRow("no DO") << "" << "0812" << true << "Scan or type the DO.";
        QTest::newRow("blank phone") << "do-1" << "   " << true << "Type the driver's phone number.";
        QTest::newRow("no photo") << "do-1" << "0812" << false << "Add at least one photo.";
    }
    void saveChecks() {
        QFETCH(QString, dos);
        QFETCH(QString, phone);
        QFETCH(bool, photo);
        QFETCH(QString, error);
        auto form = pushForm(5);
        form->doField()->setText(dos);
        form->phoneField()->setText(phone);
        if (photo) {
            picker_.files = files(1);
            form->gallery();
        }
        tap(findButton(form, "Save"));
        QCOMPARE(form->error(), error);
        QVERIFY(findText(form, error));
        // A failed check sends nothing.
        QCOMPARE(env_.server.count("POST", kUpload), 0);
    }

    void uploadPartsInOrder() {
        env_.server.on("POST", kUpload, fixture::Reply::json(R"({"number":42})"));
        auto form = pushForm(5);
        std::optional<core::RouteResult> result;
        env_.nav->top()->then(this, [&](const core::RouteResult& r) { result = r; });
        form->doField()->setText("do-1 do-2");
        QTest::keyClick(form->doField(), Qt::Key_Return);
        form->doField()->setText("do-3");  // typed, not entered: still counts
        // The phone is trimmed at both ends, and its inner space is kept.
        form->phoneField()->setText("  0812 3456  ");
        picker_.files = files(1);
        form->gallery();
        form->takeCameraPhotos({"stamped"});
        tap(findButton(form, "Save"));
        // Saving starts at once, and the Save button turns into "Saving…" until the reply.
        QVERIFY(form->saving());
        QCOMPARE(findButton(form, "Saving…") != nullptr, true);
        QVERIFY(waitCount(env_, "POST", kUpload, 1));
        QTRY_VERIFY(result.has_value());

        const auto req = env_.last("POST", kUpload);
        QStringList order;
        for (const auto& p : req.parts) order << QString::fromStdString(p.name);
        // Parts go in this order: each DO code, then the phone, then each photo in the form's
        // order.
        QCOMPARE(order, (QStringList{"doCodes", "doCodes", "doCodes", "phone", "photos", "photos"}));
        QCOMPARE(req.parts[0].content, "DO-1");
        QCOMPARE(req.parts[2].content, "DO-3");
        QCOMPARE(req.parts[3].content, "0812 3456");
        QCOMPARE(req.parts[4].fileName, "img1.jpg");
        QCOMPARE(req.parts[4].contentType, "image/jpeg");  // chosen from disk, no type of its own
        QCOMPARE(req.parts[4].content, "jpeg-1");
        QCOMPARE(req.parts[5].fileName, "instant_1.jpg");
        QCOMPARE(req.parts[5].content, "stamped");
        QVERIFY(result->has_value());
        // The route result is the array of saved numbers, here [42].
        QVERIFY2(**result == Json::array({42}), (*result)->dump().c_str());
    }

    void uploadFailureKeepsForm() {
        env_.server.on("POST", kUpload, fixture::Reply::json(R"({"message":"DO-1 is cancelled"})", 422));
        // The form starts with DO-1. After the 422 its DOs and photos stay, and Save is enabled
        // again.
        auto form = pushForm(5, "DO-1");
        form->phoneField()->setText("0812");
        picker_.files = files(1);
        form->gallery();
        tap(findButton(form, "Save"));
        QVERIFY(waitCount(env_, "POST", kUpload, 1));
        QTRY_VERIFY(!form->saving());
        QVERIFY(!form->error().isEmpty());
        QCOMPARE(form->dos(), QStringList{"DO-1"});
        QCOMPARE(form->photos().size(), 1);
        QCOMPARE(env_.nav->top()->content(), form);
        QVERIFY(findButton(form, "Save")->isEnabled());
    }

    void replyNumbers_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        // When both are present, the "numbers" array wins over "number".
        QTest::newRow("numbers list") << R"({"numbers":[7,8],"number":1})" << "Instant #7, #8 saved.";
        QTest::newRow("one number") << R"({"number":42})" << "Instant #42 saved.";
    }
    void replyNumbers() {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QCOMPARE(instantSavedText(instantNumbers(Json::parse(reply.toStdString()))), message);
    }

    void documentValues() {
        // An empty document gives empty q and month, and a + in the search is encoded as %2B.
        QCOMPARE(instantExportPath(Json::object()), QString("/api/outbound/instant/export?q=&month="));
        QCOMPARE(instantExportPath(Json{{"q", "a+b"}, {"month", "2025-03"}}),
                 QString("/api/outbound/instant/export?q=a%2Bb&month=2025-03"));
        QCOMPARE(instantPhotoLimit(Json::object()), 5);
        // maxPhotos 3.7 is truncated to 3; without the key the limit is 5.
        QCOMPARE(instantPhotoLimit(Json{{"maxPhotos", 3.7}}), 3);
        QCOMPARE(instantPhotoLimit(Json{{"maxPhotos", 1}}), 1);
    }

    void pageFromDocument() {
        QFile f(testenv::fixturesDir() + "/outbound/instant_page.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        env_.server.on("GET", "/outbound/instant", fixture::Reply::json(f.readAll().toStdString()));
        env_.server.on("POST", kUpload, fixture::Reply::json(R"({"number":18})"));
        auto page = new OutboundInstantScreen;
        env_.showPage(page);
        // The page fetches its document as soon as it is shown.
        QVERIFY(waitCount(env_, "GET", "/outbound/instant", 1));
        QTRY_VERIFY(findText(page, "DO-250307-0001"));
        QVERIFY(findText(page, "Every month") || findButton(page, "Every month"));
        QVERIFY(findButton(page, "Not instant · Regular"));
        // The groups open on a tap.
        QVERIFY(!findButton(page, "#17"));
        // A group's rows stay hidden until its header is tapped.
        tap(findButton<QToolButton>(page, "Instant"));
        QVERIFY(findButton(page, "#17"));
        testenv::renderForReview(page, "instant_page.png");
        // A group with nothing pending shows its count in green.
        auto zero = findText(page, "0");
        QVERIFY(zero);
        // The zero count's text colour has more green than red.
        QCOMPARE(zero->palette().color(QPalette::WindowText).green() > zero->palette().color(QPalette::WindowText).red(), true);

        // "Document" on a pending order opens the form with its DO; saving shows the number and reloads.
        auto doc = findButton(page, "Document");
        QVERIFY(doc);
        tap(doc);
        auto form = qobject_cast<NewInstant*>(env_.nav->top()->content());
        QVERIFY(form);
        // "Document" opens the form with that order's DO and a limit of 5.
        QCOMPARE(form->dos(), QStringList{"DO-250307-0002"});
        QCOMPARE(form->limit(), 5);
        form->phoneField()->setText("0812");
        picker_.files = files(1);
        form->gallery();
        tap(findButton(form, "Save"));
        QTRY_COMPARE(env_.messages->current(), QString("Instant #18 saved."));
        // After saving, the number is announced and the page is fetched a second time.
        QVERIFY(waitCount(env_, "GET", "/outbound/instant", 2));
    }

    // The month picker starts on the document's month and keeps its search;
    // "Clear" fetches the page without any query.
    void monthAndClear() {
        env_.server.on("GET", "/outbound/instant",
                       fixture::Reply::json(R"({"data":{"q":"kalea","month":"2025-03","rows":[]}})"));
        auto page = new OutboundInstantScreen;
        env_.showPage(page);
        QVERIFY(waitCount(env_, "GET", "/outbound/instant", 1));
        QTRY_VERIFY(findText(page, "No instant handovers yet."));
        // The month button carries the document's month. The calendar opens on that month's first
        // day, and the earliest selectable day is fixed.
        tap(findButton(page, "2025-03"));
        auto cal = env_.nav->top()->content()->findChild<QCalendarWidget*>();
        QVERIFY(cal);
        QVERIFY(findText(env_.nav->top()->content(), "Month created (any day of it)"));
        QCOMPARE(cal->selectedDate(), QDate(2025, 3, 1));
        QCOMPARE(cal->minimumDate(), QDate(2024, 1, 1));
        cal->setSelectedDate(QDate(2024, 11, 20));
        tap(findButton(env_.nav->top()->content(), "OK"));
        QVERIFY(waitCount(env_, "GET", "/outbound/instant", 2));
        // Any day picked sends only its year and month, and the search q is kept.
        QCOMPARE(env_.last("GET", "/outbound/instant").query, "q=kalea&month=2024-11");

        QTRY_VERIFY(findButton(page, "Clear"));
        tap(findButton(page, "Clear"));
        QVERIFY(waitCount(env_, "GET", "/outbound/instant", 3));
        // Clear fetches the page with an empty query.
        QCOMPARE(env_.last("GET", "/outbound/instant").query, "");
    }

    void orderDetail() {
        env_.server.on("GET", kOrder, fixture::Reply::json(R"({
            "doCode":"DO-5","customer":"Kalea","reference":"R-1","courier":"Kilat","courierType":"Instant",
            "steps":[{"label":"WH","at":"2025-03-07T01:00:00Z"},{"label":"PL"}],
            "items":[{"sku":"S1","product":"Serum","barcode":"899","qty":2,"done":true}]})"));
        auto host = new QWidget;
        env_.showPage(host);
        // showOutboundOrder fetches the order with the code as a parameter and shows it as a
        // dialog over the host.
        showOutboundOrder(host, kOrder, "DO-5");
        QVERIFY(waitCount(env_, "GET", kOrder, 1));
        QTRY_VERIFY(env_.nav->top()->isDialog());
        QCOMPARE(env_.last("GET", kOrder).param("code"), "DO-5");
        auto view = env_.nav->top()->content();
        const QStringList shown = texts(view);
        QVERIFY(shown.contains("Kalea"));             // customer stands in for partner
        QVERIFY(!shown.contains("State"));            // no state, no field
        QVERIFY(shown.contains("Kilat · Instant"));
        QVERIFY(shown.contains("08:00") || shown.contains("2025-03-07 08:00"));
        QVERIFY(shown.contains("—"));                 // the undone step
        QVERIFY(findButton(view, "Close"));
    }

    void orderDetailFailure() {
        env_.server.on("GET", kOrder, fixture::Reply::json(R"({"message":"Not found"})", 404));
        auto host = new QWidget;
        env_.showPage(host);
        // On a failed fetch a message is shown and no route is pushed, so the route count is
        // unchanged.
        const int routes = env_.nav->routes().size();
        showOutboundOrder(host, kOrder, "DO-X");
        QVERIFY(waitCount(env_, "GET", kOrder, 1));
        QTRY_VERIFY(!env_.messages->current().isEmpty());
        QCOMPARE(env_.nav->routes().size(), routes);
    }
};

QTEST_MAIN(InstantTest)
#include "test_instant.moc"
