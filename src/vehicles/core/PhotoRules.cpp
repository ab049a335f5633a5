#include "vehicles/core/PhotoRules.h"

bool mayStorePhoto(PhotoOrigin origin, bool photoFileExists)
{
    return origin == PhotoOrigin::Card || !photoFileExists;
}
