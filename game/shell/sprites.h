#pragma once

#include <cstdint>
#include <optional>

#include "allegro_owners.h"
#include "crosshair_look.h"

// A picture drawn, scaled, into a rectangle of window pixels whose top-left
// corner is (x, y). Sprites are built, moved, drawn and destroyed on the main
// thread (the one that made the window), never copied, and destroyed through
// their own class (hence the protected destructor).
class GameObject {
public:
    GameObject(float x, float y, int width, int height);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Moves the rectangle; its size stays.
    void setPosition(float x, float y);

    // Draws onto the current target bitmap (the window's back buffer).
    virtual void draw() = 0;

protected:
    ~GameObject() = default;

    float x;
    float y;
    float width;
    float height;
};

// The crosshair that follows the board. Owns its image; a file that cannot be
// loaded prints "Cannot load Crosshair with path: <path>\n" and leaves a
// sprite that draws nothing.
class Crosshair final : public GameObject {
public:
    // The picture at `path` stretched to width x height.
    Crosshair(const char* path, int width, int height);
    // A player's chosen look, centred in the 96 x 96 rectangle that the
    // scenes place where the board points. `picture` is the game's own
    // picture for the player, `playerColour` the colour of drawn shapes when
    // the look names none. Shapes need the primitives add-on.
    Crosshair(const CrosshairLook& look, const char* picture, Rgb8 playerColour);
    void draw() override;

private:
    void drawShape(float centreX, float centreY) const;

    BitmapOwner image;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
    CrosshairStyle style = CrosshairStyle::Picture;
    float drawnSize = 0.0f;  // 0: the whole rectangle
    // Shapes are drawn in it; a picture, when set, as a silhouette in it.
    std::optional<ALLEGRO_COLOR> colour;
};

// A target, always loaded from "target.png" in the working directory. Owns
// its image; a failed load prints "Cannot load Target with path: target.png\n"
// and leaves a sprite that draws nothing.
class Target final : public GameObject {
public:
    Target(int width, int height);
    void draw() override;

private:
    BitmapOwner image;
    std::int32_t imageWidth = 0;
    std::int32_t imageHeight = 0;
};
