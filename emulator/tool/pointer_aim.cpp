#include "pointer_aim.h"

#include "aim_model.h"

namespace boardsim {

boardemu::RecordFields aimAtPixel(int x, int y) {
    static const AimModel gameAim(kViewDistance, kPhysicalWidth, kPhysicalHeight, 0.0, 0.0, 1280.0,
                                  720.0);
    boardemu::RecordFields fields;
    fields.yaw = gameAim.yawAt(x);
    fields.pitch = gameAim.pitchAt(y);
    return fields;
}

boardemu::RecordFields aimAtPixel(int x, int y, const AimFit& screen) {
    const FittedAimModel fittedAim(screen, 0.0, 0.0);
    boardemu::RecordFields fields;
    fields.yaw = fittedAim.yawAt(x);
    fields.pitch = fittedAim.pitchAt(y);
    return fields;
}

}  // namespace boardsim
