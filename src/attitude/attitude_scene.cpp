#include "attitude/attitude_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {

struct Rgba {
    double r, g, b, a;
};

void setColour(const Rgba& c)
{
    glColor4d(c.r, c.g, c.b, c.a);
}

// One side face for half size s: s/2 above the centre and s below it, at z = -s.
void drawBoxSideFace(double s)
{
    glTranslated(0, 0, -s);
    glBegin(GL_QUADS);
    glVertex3d(-s, s / 2, 0);
    glVertex3d(-s, -s, 0);
    glVertex3d(s, -s, 0);
    glVertex3d(s, s / 2, 0);
    glEnd();
}

// A top or bottom face for half size s; the caller shifts it into place.
void drawBoxCapFace(double s)
{
    glBegin(GL_QUADS);
    glVertex3d(-s, s, 0);
    glVertex3d(-s, -s, 0);
    glVertex3d(s, -s, 0);
    glVertex3d(s, s, 0);
    glEnd();
}

void drawSensorBox(double size)
{
    const double s = size / 2;
    struct Face {
        Rgba colour;
        double angle, ax, ay, az;
        double shiftZ;
        bool cap;
    };
    // Faces carry alpha 0; blending stays off, so they are opaque all the same.
    const Face faces[] = {
        {{1, 0, 0, 0}, 0, 0, 0, 0, 0, false},            // back, red
        {{1, 1, 0, 0}, 180, 0, 1, 0, 0, false},          // front, yellow
        {{1, 1, 1, 0}, -90, 0, 1, 0, 0, false},          // right, white
        {{0, 1, 0, 0}, 90, 0, 1, 0, 0, false},           // left, green
        {{0, 1, 1, 0}, 90, 1, 0, 0, -size / 4, true},    // top, cyan
        {{0, 0, 1, 0}, -90, 1, 0, 0, -size / 2, true},   // bottom, blue
    };
    for (const Face& face : faces) {
        glPushMatrix();
        setColour(face.colour);
        if (face.angle != 0)
            glRotated(face.angle, face.ax, face.ay, face.az);
        if (face.cap) {
            glTranslated(0, 0, face.shiftZ);
            drawBoxCapFace(s);
        } else {
            drawBoxSideFace(s);
        }
        glPopMatrix();
    }
}

// Side surface of an arrow head: base circle at local z = 0, tip on local +z.
void drawCone()
{
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluCylinder(quadric, 0.05, 0, 0.15, 20, 20);
    gluDeleteQuadric(quadric);
}

void drawAxisArrowHeads()
{
    struct Head {
        Rgba colour;
        double x, y, z;
        double angle, ax, ay, az;
    };
    const Head heads[] = {
        {{1, 0, 0, 1}, 1, 0, 0, 90, 0, 1, 0},
        {{0, 1, 0, 1}, 0, 0.5, 0, 90, -1, 0, 0},
        {{0, 0, 1, 1}, 0, 0, 1, 0, 0, 0, 0},
    };
    for (const Head& head : heads) {
        glPushMatrix();
        setColour(head.colour);
        glTranslated(head.x, head.y, head.z);
        if (head.angle != 0)
            glRotated(head.angle, head.ax, head.ay, head.az);
        drawCone();
        glPopMatrix();
    }
}

} // namespace

void renderAttitudeScene()
{
    drawSensorBox(1.0);
    glBegin(GL_LINES);
    glColor4d(1, 0, 0, 1);
    glVertex3d(0, 0, 0);
    glVertex3d(1, 0, 0);
    glColor4d(0, 1, 0, 1);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0.5, 0);
    glColor4d(0, 0, 1, 1);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, 1);
    glEnd();
    drawAxisArrowHeads();
}

void initGlState()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Light 0 is switched on but lighting never is: every primitive keeps the colour it is given.
    glEnable(GL_LIGHT0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderAttitudeScene();
}

void setupGlProjection(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double r = static_cast<double>(width) / height;
    glOrtho(-r, r, -1, 1, 0.1, 100);
    // The shift lives in the projection, so each pass's model-view matrix holds only rotations.
    glTranslated(0, 0, -3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool drawAttitudePass(int scrollPosition, const AttitudeSample& sample)
{
    if (sample.mode != 1 && sample.mode != 2)
        return false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // The heading offset of the scroll bar turns the whole model about the view's vertical axis.
    glRotated(static_cast<double>(scrollPosition), 0, 1, 0);
    if (sample.mode == 2) {
        glRotated(sample.angle, sample.u, sample.v, sample.w);
    } else {
        glRotated(sample.w, 0, 1, 0);
        glRotated(sample.u, 0, 0, 1);
        glRotated(sample.v, 1, 0, 0);
    }
    renderAttitudeScene();
    return true;
}
