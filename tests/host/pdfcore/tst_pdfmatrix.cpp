// SPDX-License-Identifier: GPL-3.0-or-later
// The core's matrix places backgrounds as QTransform placed them: products, inverses and
// mapped boxes agree with QTransform's for moves, scales, turns, mirrors and shears.
#include "pdfcore/pdfmatrix.h"

#include <QTransform>
#include <QtTest>

namespace {

// Puts the six values in the order QTransform's constructor takes them; its projective part stays
// 0, 0, 1, so only affine maps are compared.
QTransform asTransform(const PdfMatrix &m)
{
    return QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy());
}

// The tolerance grows with the expected value: 1e-9 where 0 is wanted, about 6.1e-7 where 612 is.
bool near(const PdfMatrix &m, const QTransform &t)
{
    const double got[] = {m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), m.dy()};
    const double want[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    for (int i = 0; i < 6; ++i) {
        if (std::abs(got[i] - want[i]) > 1e-9 * (1 + std::abs(want[i])))
            return false;
    }
    return true;
}

} // namespace

// Lets the test table carry PdfMatrix values in its columns and QFETCH take them out.
Q_DECLARE_METATYPE(PdfMatrix)

class TestPdfMatrix : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithQTransform_data();
    void agreesWithQTransform();
    void singularInvertsToIdentity();
};

void TestPdfMatrix::agreesWithQTransform_data()
{
    QTest::addColumn<PdfMatrix>("a");
    QTest::addColumn<PdfMatrix>("b");
    // 0.5236 rad is about 30 degrees, so c is near 0.866 and s near 0.5.
    const double c = std::cos(0.5236), s = std::sin(0.5236);
    QTest::newRow("move then scale") << PdfMatrix::fromTranslate(-30, 12.5) << PdfMatrix::fromScale(0.5, 2);
    QTest::newRow("scale then move") << PdfMatrix::fromScale(-1, 3) << PdfMatrix::fromTranslate(612, -7);
    QTest::newRow("turn then move") << PdfMatrix(c, s, -s, c, 0, 0) << PdfMatrix::fromTranslate(100, 200);
    QTest::newRow("quarter turn, mirrored") << PdfMatrix(0, 1, -1, 0, 792, 0) << PdfMatrix(-1, 0, 0, 1, 612, 0);
    QTest::newRow("shear and turn") << PdfMatrix(1, 0.3, 0.7, 1, 5, -9) << PdfMatrix(c, -s, s, c, -40, 60);
}

void TestPdfMatrix::agreesWithQTransform()
{
    QFETCH(PdfMatrix, a);
    QFETCH(PdfMatrix, b);
    const QTransform ta = asTransform(a);
    const QTransform tb = asTransform(b);
    // Both orders are checked because the product depends on them: in the first row a * b moves by
    // (-15, 25), b * a by (-30, 12.5).
    QVERIFY(near(a * b, ta * tb));
    QVERIFY(near(b * a, tb * ta));
    QVERIFY(near((a * b).inverted(), (ta * tb).inverted()));
    // Holds only for invertible matrices, so a singular one can't be a row's a.
    QVERIFY(near(a * a.inverted(), QTransform()));
    const QRectF box(QPointF(-10, 20), QPointF(300, 450));
    // The mapped box must come out normalized under a mirror: in "scale then move" x from -10 to
    // 300 becomes 312 to 622, with left at 312.
    const QRectF got = (a * b).mapRect(box);
    const QRectF want = (ta * tb).mapRect(box);
    QVERIFY2(
        std::abs(got.left() - want.left()) < 1e-9 && std::abs(got.top() - want.top()) < 1e-9
            && std::abs(got.right() - want.right()) < 1e-9 && std::abs(got.bottom() - want.bottom()) < 1e-9,
        qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.left()).arg(got.top()).arg(got.right()).arg(got.bottom())));
}

void TestPdfMatrix::singularInvertsToIdentity()
{
    // The determinant is 2 * 2 - 4 * 1 = 0; the identity expected has no translation either, so
    // the 5, 5 must go.
    QVERIFY(near(PdfMatrix(2, 4, 1, 2, 5, 5).inverted(), QTransform()));
    QVERIFY(near(PdfMatrix(0, 0, 0, 3, 1, 1).inverted(), QTransform()));
}

QTEST_GUILESS_MAIN(TestPdfMatrix)
#include "tst_pdfmatrix.moc"
