#pragma once

#include <QWidget>

// The window a KShadowBorder paints: a shadow ring `width` pixels wide, fading outwards,
// around a transparent middle where the target window lies.
class KShadowWindow : public QWidget
{
    Q_OBJECT
public:
    explicit KShadowWindow(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_width;
};
