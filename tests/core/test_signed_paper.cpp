// The signed-paper form: choosing a PDF or photos, the 20-picture limit, the
// camera's failure on this build, and the multipart upload as the server gets it.
#include <QKeySequence>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/ui/signed_paper_form.h"
#include "core/ui/text.h"
#include "support/app_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Stands in for the platform image picker. Each file pick checks that the form asks for at most 20
// images at JPEG quality 85, then hands back whatever the test put in next, with an empty error.
// The answer is synchronous, so the form's state can be checked right after the call.
struct FakePicker : platform::ImagePicker {
    QList<platform::PickedImage> next;
    void pickFromFiles(const platform::ImageRequest& r, platform::ImagesFn done) override {
        QCOMPARE(r.limit, 20);
        QCOMPARE(r.jpegQuality, 85);
        done(next, {});
    }
    // The camera always fails with the platform's kNoCamera text and no images, which cameraFails
    // expects to see quoted in the form's message.
    void pickFromCamera(const platform::ImageRequest&, platform::ImagesFn done) override {
        done({}, QString::fromLatin1(platform::kNoCamera));
    }
};

// Stands in for the file dialogs. openFile requires the first filter to offer only the pdf
// extension and answers with answer, where nullopt acts as a cancelled dialog; saveFile always
// answers nullopt.
struct FakeDialogs : platform::FileDialogs {
    std::optional<QString> answer;
    void saveFile(const QString&, const QString&, platform::PathFn done) override { done(std::nullopt); }
    void openFile(const QList<platform::FileFilter>& filters, platform::PathFn done) override {
        QCOMPARE(filters.value(0).extensions, QStringList{"pdf"});
        done(answer);
    }
};

// Builds n picked images whose paths are prefix, index and ".jpg", with the bytes "jpg" plus the
// index; photos(2, "/home/u/c") gives c0.jpg and c1.jpg. The default prefix is a Windows path, so
// the form's leaf-name extraction is exercised with backslashes.
QList<platform::PickedImage> photos(int n, const QString& prefix = "C:\\scans\\page") {
    QList<platform::PickedImage> out;
    for (int i = 0; i < n; ++i) out.append({prefix + QString::number(i) + ".jpg", QByteArray("jpg") + QByteArray::number(i)});
    return out;
}

}  // namespace

class SignedPaperTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    // Refers into app_, so it must stay declared after app_ to bind to an already constructed
    // member.
    fixture::Server& server_ = app_.server;
    FakePicker picker_;
    FakeDialogs dialogs_;

private slots:
    // Starts the app server and installs both fakes as the process-wide picker and dialogs before
    // any form is built; every later test relies on them.
    void initTestCase() {
        QVERIFY(app_.start());
        platform::setImagePicker(&picker_);
        platform::setFileDialogs(&dialogs_);
    }

    // "&" in a label is shown, not taken as a shortcut marker.
    void labelShownAsWritten() {
        SignedPaperForm form("Close the ticket:", "Upload signed paper & Done", "note", "/api/x", {});
        auto up = form.findChild<QPushButton*>("upload");
        QVERIFY(up);
        // An empty mnemonic means the form escaped the ampersand by doubling it; undoing that
        // doubling must give back the label exactly.
        QVERIFY(QKeySequence::mnemonic(up->text()).isEmpty());
        QCOMPARE(up->text().replace("&&", "&"), QStringLiteral("Upload signed paper & Done"));
    }

    // A PDF choice replaces any photos, and a photo choice replaces a PDF, while photos add to
    // photos up to 20. Here 1 + 17 gives 18, and adding 5 more keeps only the first two of that
    // batch, c0 and c1, at indexes 18 and 19.
    void choosing() {
        SignedPaperForm form("Close the ticket:", "Upload signed paper & Done", "note", "/api/x", {});
        picker_.next = photos(3);
        form.choosePhotos();
        QCOMPARE(form.files().size(), 3);
        QCOMPARE(form.files()[0].name, QStringLiteral("page0.jpg"));  // leaf of a Windows path
        QTemporaryDir dir;
        QFile pdf(dir.filePath("signed.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.7");
        pdf.close();
        dialogs_.answer = pdf.fileName();
        form.choosePdf();
        QCOMPARE(form.files().size(), 1);
        QCOMPARE(form.files()[0].mime, QStringLiteral("application/pdf"));
        QCOMPARE(SignedPaperForm::summary(form.files()), QStringLiteral("signed.pdf"));
        picker_.next = photos(1);
        form.choosePhotos();
        QCOMPARE(form.files().size(), 1);
        QCOMPARE(form.files()[0].mime, QStringLiteral("image/jpeg"));
        // summary gives the file name for a PDF and a page count for photos, singular for one.
        QCOMPARE(SignedPaperForm::summary(form.files()), QStringLiteral("1 page"));
        picker_.next = photos(17, "/home/u/b");
        form.choosePhotos();
        QCOMPARE(SignedPaperForm::summary(form.files()), QStringLiteral("18 pages"));
        picker_.next = photos(5, "/home/u/c");
        form.choosePhotos();
        QCOMPARE(form.files().size(), 20);
        QCOMPARE(form.files()[18].name, QStringLiteral("c0.jpg"));
        QCOMPARE(form.files()[19].name, QStringLiteral("c1.jpg"));
        form.clear();
        QVERIFY(form.files().isEmpty());
    }

    void mimeByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mime");
        // Extensions match without regard to case, and a HEIC name is still reported as
        // image/jpeg.
        QTest::newRow("PNG") << "SCAN.PNG" << "image/png";
        QTest::newRow("jpeg") << "a.jpeg" << "image/jpeg";
        QTest::newRow("heic") << "a.heic" << "image/jpeg";
    }

    void mimeByName() {
        QFETCH(QString, name);
        QFETCH(QString, mime);
        QCOMPARE(SignedPaperForm::imageMime(name), mime);
    }

    void cameraFails() {
        SignedPaperForm form("t", "b", "n", "/api/x", {});
        form.takePhoto();
        QVERIFY(form.messageIsError());
        QCOMPARE(form.message(), QStringLiteral("Could not get the photo: ") + platform::kNoCamera);
    }

    void upload() {
        int done = 0;
        // done counts calls of the form's completion callback; it must move only after a
        // successful upload.
        SignedPaperForm form("t", "Upload & close", "n", "/api/return/transfer/T-9/close", [&] { ++done; });
        form.upload();
        QCOMPARE(form.message(), QStringLiteral("Choose the signed paper first."));
        QVERIFY(form.messageIsError());
        // With nothing chosen, upload fails at once with an error message and sends no request.
        QCOMPARE(server_.count("POST", "/api/return/transfer/T-9/close"), 0);

        picker_.next = {{"/tmp/p1.png", "png1"}, {"/tmp/p2.jpg", "jpg2"}};
        form.choosePhotos();
        // This POST gets a 409 whose JSON error field must become the form's message.
        server_.queue("POST", "/api/return/transfer/T-9/close", fixture::Reply::code(409, R"({"error":"Already closed."})"));
        form.upload();
        // Busy and the "Uploading…" text are set synchronously, before any reply arrives.
        QVERIFY(form.busy());
        QCOMPARE(form.message(), QStringLiteral("Uploading…"));
        QTRY_VERIFY(!form.busy());
        QCOMPARE(form.message(), QStringLiteral("Already closed."));
        QCOMPARE(form.files().size(), 2);  // kept for another try
        QCOMPARE(done, 0);

        server_.on("POST", "/api/return/transfer/T-9/close", fixture::Reply::json("{}"));
        form.upload();
        QTRY_COMPARE(done, 1);
        const auto req = server_.requests("POST", "/api/return/transfer/T-9/close").back();
        // Each chosen image becomes one multipart part named "files", in choice order, carrying
        // the leaf file name, the MIME type from its extension and the raw picked bytes.
        QCOMPARE(req.parts.size(), size_t(2));
        QCOMPARE(req.parts[0].name, std::string("files"));
        QCOMPARE(req.parts[0].fileName, std::string("p1.png"));
        QCOMPARE(req.parts[0].contentType, std::string("image/png"));
        QCOMPARE(req.parts[0].content, std::string("png1"));
        QCOMPARE(req.parts[1].fileName, std::string("p2.jpg"));
        QCOMPARE(req.parts[1].contentType, std::string("image/jpeg"));
        QVERIFY(form.busy());  // stays busy until its dialog closes
        testenv::renderForReview(&form, "signed_paper_form.png", 640, 140);
    }
};

// QTEST_MAIN builds a full application object here, which the widget-based form needs.
QTEST_MAIN(SignedPaperTest)
#include "test_signed_paper.moc"
