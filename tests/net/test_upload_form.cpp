// Reading the upload page's form as a browser does: which form sends a picture, where it goes,
// and what its submission carries, from pages as sites write them (malformed, GBK, tricky).

#include "common/net/UploadForm.h"

#include <QStringEncoder>
#include <QTest>

using namespace net;

namespace {

// The address the page was fetched from: relative actions resolve against it, so "index.asp"
// becomes this same URL, and a form with no action is expected to report exactly this string.
const QUrl Page(QStringLiteral("http://site.test/box/upload/index.asp"));

// The controls as "kind:name=value", joined by "|".
QString described(const UploadForm& form)
{
    QStringList parts;
    for (const FormControl& c : form.controls) {
        // Any control that is neither a file field nor a submitter is written as "V", so hidden,
        // text, checkbox, radio, textarea and select values share one letter; a file field named
        // picfile with no value prints "F:picfile=".
        const char* kind = c.kind == FormControl::Kind::File ? "F" : c.kind == FormControl::Kind::Submitter ? "S" : "V";
        parts << QStringLiteral("%1:%2=%3").arg(QLatin1String(kind), c.name, c.value);
    }
    return parts.join(QLatin1Char('|'));
}

// Wraps the given controls in a whole page whose default form attributes make a multipart POST to
// index.asp; rows pass other attributes to vary the method, encoding, action or charset.
QByteArray upload(const QByteArray& inner, const QByteArray& formAttributes = "action=\"index.asp\" method=\"post\" "
                                                                            "enctype=\"multipart/form-data\"")
{
    return "<html><body><form " + formAttributes + ">" + inner + "</form></body></html>";
}

// The least a form needs to count here: a file field and a submit button; the button has a value
// but no name, so the expected controls list only "F:picfile=".
const QByteArray FileAndSubmit = "<input type=file name=picfile><input type=submit value=go>";

} // namespace

class TestUploadForm : public QObject {
    Q_OBJECT

private slots:
    // An empty action column means readUploadForm must return no form, and the controls column is
    // then not checked.
    void forms_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("action"); // "" when no form is found
        QTest::addColumn<QString>("controls");

        // Labels and attributes such as accept, size and maxlength change nothing; controls are
        // listed in document order and the unnamed submit is absent.
        QTest::newRow("the site's form") << QByteArray(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>上传表情</title></head><body>\n"
            "<form action=\"index.asp\" method=\"post\" enctype=\"multipart/form-data\">\n"
            "<label>图片 <input type=\"file\" name=\"picfile\" accept=\".gif\"></label>\n"
            "<label>图片路径 <input type=\"text\" name=\"file1\" size=\"40\"></label>\n"
            "<label>名称 <input type=\"text\" name=\"file2\" maxlength=\"10\"></label>\n"
            "<label>分类 <input type=\"text\" name=\"file3\"></label>\n"
            "<label>说明 <input type=\"text\" name=\"file4\"></label>\n"
            "<input type=\"submit\" value=\"上传\">\n</form></body></html>")
            << "http://site.test/box/upload/index.asp" << "F:picfile=|V:file1=|V:file2=|V:file3=|V:file4=";
        QTest::newRow("a named submit button is sent, the second is not")
            << upload("<input type=file name=f><input type=submit name=go value=上传><input type=submit name=no value=x>")
            << "http://site.test/box/upload/index.asp" << "F:f=|S:go=上传";
        QTest::newRow("a button element submits by default")
            << upload("<input type=file name=f><button name=b value=1>发送</button>")
            << "http://site.test/box/upload/index.asp" << "F:f=|S:b=1";
        // The image button is expected to add two submitter entries, its name with ".x" and with
        // ".y", both 0.
        QTest::newRow("an image button sends its corner")
            << upload("<input type=file name=f><input type=image name=pic src=x.gif>")
            << "http://site.test/box/upload/index.asp" << "F:f=|S:pic.x=0|S:pic.y=0";
        // Traced: hidden and untyped inputs are kept; nameless, disabled, unchecked, button and
        // reset ones are dropped; a checkbox without a value sends "on", only the checked radio
        // counts, the textarea keeps its line break, a select sends its selected option's value or
        // else its first option's text, and the file field comes last because it stands last.
        QTest::newRow("what a browser leaves out and puts in")
            << upload("<input type=hidden name=token value=abc><input name=untyped value=u>"
                      "<input type=text value=nameless><input type=text name=off value=x disabled>"
                      "<input type=checkbox name=box1><input type=checkbox name=box2 checked>"
                      "<input type=radio name=r value=a><input type=radio name=r value=b checked>"
                      "<textarea name=t>line 1\nline 2</textarea>"
                      "<select name=s><option>first</option><option value=2 selected>second</option></select>"
                      "<select name=s2><option>only</option></select>"
                      "<input type=button name=btn value=b><input type=reset name=rst>"
                      + FileAndSubmit)
            << "http://site.test/box/upload/index.asp"
            << "V:token=abc|V:untyped=u|V:box2=on|V:r=b|V:t=line 1\nline 2|V:s=2|V:s2=only|F:picfile=";
        // Uppercase tags and attributes, unquoted and single-quoted values and a form never closed
        // are all expected to read; save.asp resolves against Page's folder.
        QTest::newRow("markup as old sites write it")
            << QByteArray("<HTML><BODY><TABLE><TR><TD><FORM ACTION=save.asp METHOD=POST ENCTYPE=MULTIPART/FORM-DATA>"
                          "<INPUT TYPE=FILE NAME=file0><INPUT NAME=file2 VALUE='a b'><INPUT TYPE=SUBMIT>")
            << "http://site.test/box/upload/save.asp" << "F:file0=|V:file2=a b";
        // The first form uses GET and has no file field, so the second is taken, and its
        // root-relative action keeps Page's host.
        QTest::newRow("the upload form after a search form")
            << QByteArray("<form action=/search method=get><input name=q><input type=submit></form>"
                          "<form action=/up method=post enctype=multipart/form-data>" + FileAndSubmit + "</form>")
            << "http://site.test/up" << "F:picfile=";
        QTest::newRow("forms in a comment and a script are not forms")
            << QByteArray("<!-- <form action=/old method=post enctype=multipart/form-data>"
                          "<input type=file name=a><input type=submit></form> -->"
                          "<script>var s='<form action=/js method=post enctype=multipart/form-data>"
                          "<input type=file name=b><input type=submit>';</script>")
            << "" << "";
        // The base element replaces Page as the base for the relative action.
        QTest::newRow("base address") << QByteArray("<head><base href=\"http://other.test/u/\"></head>")
                                             + upload(FileAndSubmit)
                                      << "http://other.test/u/index.asp" << "F:picfile=";
        QTest::newRow("no action: the page itself") << upload(FileAndSubmit, "method=post enctype=multipart/form-data")
                                                    << Page.toString() << "F:picfile=";
        // The rows from here expect no form at all: a GET or url-encoded form, a missing or
        // disabled file field, no submit button, or an action with a javascript: or file: scheme.
        QTest::newRow("a GET form cannot carry the file")
            << upload(FileAndSubmit, "method=get enctype=multipart/form-data") << "" << "";
        QTest::newRow("an url-encoded form cannot carry the file") << upload(FileAndSubmit, "method=post") << ""
                                                                   << "";
        QTest::newRow("no file field") << upload("<input name=file1><input type=submit>") << "" << "";
        QTest::newRow("no submit button") << upload("<input type=file name=f><input type=button value=go>") << ""
                                          << "";
        QTest::newRow("the file field disabled") << upload("<input type=file name=f disabled><input type=submit>")
                                                 << "" << "";
        QTest::newRow("a script as the action")
            << upload(FileAndSubmit, "action=\"javascript:send()\" method=post enctype=multipart/form-data") << ""
            << "";
        QTest::newRow("a local file as the action")
            << upload(FileAndSubmit, "action=\"file:///etc/passwd\" method=post enctype=multipart/form-data") << ""
            << "";
        QTest::newRow("an error page") << QByteArray("<html><body><h1>404 Not Found</h1></body></html>") << ""
                                       << "";
        QTest::newRow("nothing") << QByteArray() << "" << "";
        // The explicit length of 10 keeps every byte from the leading zero on, where the
        // char-pointer constructor would stop at once.
        QTest::newRow("not HTML at all") << QByteArray("\x00\x01\xff GIF89a", 10) << "" << "";
    }
    // The form's presence must match a non-empty action; only then are its resolved action and its
    // controls compared.
    void forms()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, action);
        QFETCH(QString, controls);
        const auto form = readUploadForm(html, Page);
        QCOMPARE(form.has_value(), !action.isEmpty());
        if (!form)
            return;
        QCOMPARE(form->action.toString(), action);
        QCOMPARE(described(*form), controls);
    }

    // gbkName holds the two characters as GB18030 bytes; the rows expect gb2312 and GBK
    // declarations, and undeclared bytes of that kind, all to be reported as GB18030, while a
    // UTF-8 page reports UTF-8.
    void charsetOfThePage_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<QString>("file2");
        QStringEncoder gbk("GB18030");
        const QByteArray gbkName = gbk.encode(QStringLiteral("笑脸"));
        QTest::newRow("utf-8") << upload("<input name=file2 value=笑脸>" + FileAndSubmit) << QByteArray("UTF-8")
                               << "笑脸";
        QTest::newRow("GBK bytes, no declaration")
            << upload("<input name=file2 value=" + gbkName + ">" + FileAndSubmit) << QByteArray("GB18030") << "笑脸";
        QTest::newRow("declared gb2312 in a meta tag")
            << ("<head><meta http-equiv=Content-Type content=\"text/html; charset=gb2312\"></head>"
                + upload("<input name=file2 value=" + gbkName + ">" + FileAndSubmit))
            << QByteArray("GB18030") << "笑脸";
        // With only ASCII on the page the bytes cannot tell the encodings apart, so the
        // declaration alone is expected to decide.
        QTest::newRow("declared gbk, ASCII only")
            << ("<meta charset=GBK>" + upload("<input name=file2 value=x>" + FileAndSubmit)) << QByteArray("GB18030")
            << "x";
        // An accept-charset on the form is expected to win over the page's meta declaration.
        QTest::newRow("the form's accept-charset wins")
            << ("<meta charset=gbk>"
                + upload("<input name=file2 value=x>" + FileAndSubmit,
                         "method=post enctype=multipart/form-data accept-charset=utf-8"))
            << QByteArray("UTF-8") << "x";
    }
    void charsetOfThePage()
    {
        QFETCH(QByteArray, html);
        QFETCH(QByteArray, charset);
        QFETCH(QString, file2);
        const auto form = readUploadForm(html, Page);
        QVERIFY(form);
        QCOMPARE(form->charset, charset);
        // The file2 input is the form's first control, so value(0) reads it; an empty list would
        // give an empty value and fail the comparison.
        QCOMPARE(form->controls.value(0).value, file2);
        // A value goes back in the page's own encoding.
        QCOMPARE(QStringDecoder(charset.constData()).decode(encodeFormValue(QStringLiteral("上传成功"), charset)),
                 QStringLiteral("上传成功"));
        // In GB18030 this character takes 2 bytes against 3 in UTF-8, so a size of 2 shows the
        // value was encoded in the page's charset.
        if (charset == "GB18030")
            QCOMPARE(encodeFormValue(QStringLiteral("笑"), charset).size(), 2);
    }

    // decodePage gets only bytes, so each reply must be recognized as UTF-8 or GB18030 from its
    // content.
    void replyPagesDecoded()
    {
        QCOMPARE(decodePage(QStringLiteral("<p>上传成功</p>").toUtf8()), QStringLiteral("<p>上传成功</p>"));
        QCOMPARE(decodePage(QStringEncoder("GB18030").encode(QStringLiteral("<p>上传失败</p>"))),
                 QStringLiteral("<p>上传失败</p>"));
    }
};

// Runs with a core application only, since these cases read markup and open no windows.
QTEST_GUILESS_MAIN(TestUploadForm)
#include "test_upload_form.moc"
