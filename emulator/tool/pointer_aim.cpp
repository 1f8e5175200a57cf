/*
 * Turns a place on the game's picture into a record's yaw and pitch through an aim model; the
 * other fields keep their defaults.
 */
#include "pointer_aim.h"

#include "aim_model.h"

namespace boardsim {

boardemu::RecordFields aimAtPixel(double x, double y) {
    // Built once, on the first call, as its inputs are constants; the fitted model below depends
    // on the caller's screen.
    static const AimModel gameAim(kViewDistance, kPhysicalWidth, kPhysicalHeight, 0.0, 0.0,
                                  kGamePictureWidth, kGamePictureHeight);
    boardemu::RecordFields fields;
    fields.yaw = gameAim.yawAt(x);
    fields.pitch = gameAim.pitchAt(y);
    return fields;
}

boardemu::RecordFields aimAtPixel(double x, double y, const AimFit& screen) {
    const FittedAimModel fittedAim(screen, 0.0, 0.0);
    boardemu::RecordFields fields;
    fields.yaw = fittedAim.yawAt(x);
    fields.pitch = fittedAim.pitchAt(y);
    return fields;
}

}  // namespace boardsim
