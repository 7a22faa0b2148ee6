// SPDX-License-Identifier: MIT
#include "garage/UpgradeManager.h"

#include "core/GameSignals.h"
#include "core/PrefKeys.h"
#include "garage/CarIndividual.h"
#include "garage/EnvironmentSelection.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/PlayerCar.h"
#include "vehicle/PlayerCarController.h"

#include <algorithm>
#include <string>

namespace {
	// An environment's lock is stored as an integer. STORED_LOCKED also serves as the default for
	// a missing key, so a lockable environment starts out locked until a 0 is stored for it.
	constexpr int STORED_LOCKED = 1; // "Environment<n>" value of a locked environment
	constexpr int STORED_OPEN = 0;
} // namespace

// An out-of-range id and an empty reference both end in the same error line and a null result.
// RaceCar makes the same lookup silently, for callers that can carry on without a template.
GameObject *UpgradeManager::RaceCarTemplate(int carId) const
{
	// The id is checked as a signed number before the cast to size_t. A negative id cast first
	// would turn into a huge index. With three templates, ids 0 to 2 pass.
	const bool isInRoster = carId >= 0 && carId < static_cast<int>(PlayerCars.size());
	GameObject *found = isInRoster ? PlayerCars[static_cast<size_t>(carId)].Get() : nullptr;
	if(!found)
		Log::Error("UpgradeManager has no race car template for car id " + std::to_string(carId) +
		           " (the roster has " + std::to_string(PlayerCars.size()) +
		           " cars); check the stored \"currentCar\" and the scene's PlayerCars");
	return found;
}

// Null also covers a template whose object has no PlayerCar component. The callers here then leave
// out the race-side copy and still update the record.
PlayerCar *UpgradeManager::RaceCar(int carId) const
{
	if(carId < 0 || carId >= CarCount())
		return nullptr;
	GameObject *found = PlayerCars[static_cast<size_t>(carId)].Get();
	return found ? found->GetComponent<PlayerCar>() : nullptr;
}

// The bound is the garage list's own size, not CarCount(), because the two lists can differ in
// length. An empty garage list gives null for every id.
CarIndividual *UpgradeManager::GarageCar(int carId) const
{
	if(carId < 0 || carId >= static_cast<int>(PlayerCarsForSelection.size()))
		return nullptr;
	GameObject *found = PlayerCarsForSelection[static_cast<size_t>(carId)].Get();
	return found ? found->GetComponent<CarIndividual>() : nullptr;
}

// The order matters. Store references and ids are set first, because pushing a record into a
// garage car goes through its setters, which call back into the Update methods. The records come
// next, and the level bonuses last, because they read the levels just pushed.
void UpgradeManager::Awake()
{
	world().Publish(*this);
	// The garage cars reach the store through this reference, set before any of them wakes.
	for(int i = 0; i < static_cast<int>(PlayerCarsForSelection.size()); ++i)
		if(CarIndividual *car = GarageCar(i))
		{
			car->store = this;
			// The Update methods pick the record entry by currentCarID, while the loops here go by
			// list position, so the two must agree. A car at position 2 that carried id 0 would
			// otherwise write its levels over car 0's entry.
			if(car->currentCarID != i)
			{
				Log::Error("UpgradeManager: garage car '" + car->gameObject().name + "' has currentCarID " +
				           std::to_string(car->currentCarID) + " but is car " + std::to_string(i) +
				           " of the roster; using " + std::to_string(i));
				car->currentCarID = i;
			}
		}
	// A mismatch is only reported. With five templates and six garage cars, the sixth has id 5,
	// which HasEntry later refuses because the records end at 4.
	if(!PlayerCarsForSelection.empty() && PlayerCarsForSelection.size() != PlayerCars.size())
		Log::Error("UpgradeManager: " + std::to_string(PlayerCarsForSelection.size()) + " garage cars for " +
		           std::to_string(PlayerCars.size()) + " race car templates");

	// Both lists start empty because the build methods append, and car i must land at index i.
	upgrades = UpgradeList{};
	visualAppearance = VisualAppearanceList{};
	PrefStore &prefs = world().prefs();
	if(prefs.HasKey(PrefKeys::PlayerCarUpgrades))
		LoadUpgradeRecord();
	else
		BuildUpgradeRecord();
	if(prefs.HasKey(PrefKeys::CarTyresAndMaterials))
		LoadAppearanceRecord();
	else
		BuildAppearanceRecord();
	SetEnvironmentLocks();
	// The levels are in place: each garage car's bars start from them (the cars themselves
	// may wake only when the garage first shows them).
	for(int i = 0; i < static_cast<int>(PlayerCarsForSelection.size()); ++i)
		if(CarIndividual *car = GarageCar(i))
			car->ApplyLevelBonus();
}

void UpgradeManager::OnEnable()
{
	GameSignals::onGameStop.Subscribe<&UpgradeManager::OnGameStop>(this);
	GameSignals::onGameOver.Subscribe<&UpgradeManager::OnGameOver>(this);
}

void UpgradeManager::OnDestroy()
{
	world().Withdraw(*this);
}

// Mirrors OnEnable signal for signal. A handler added there needs its removal here, or the signal
// would still call a disabled manager.
void UpgradeManager::OnDisable()
{
	GameSignals::onGameStop.Unsubscribe<&UpgradeManager::OnGameStop>(this);
	GameSignals::onGameOver.Unsubscribe<&UpgradeManager::OnGameOver>(this);
}

// Copies one record entry out to both cars. The entry must already exist, as the index is not
// checked. The bought state goes to the garage car alone, which is why OnGameStop reads it back
// from there.
void UpgradeManager::PushUpgradesInto(int carId)
{
	// This reference stays valid while the garage setters call back, because the Update methods
	// assign to existing entries and do not grow the list.
	const Upgrades &entry = upgrades.upgrades[static_cast<size_t>(carId)];
	if(PlayerCar *race = RaceCar(carId))
	{
		race->currentBrakeUpgrade = entry.carBrake;
		race->currentHandlingUpgrade = entry.carHandling;
		race->currentSpeedUpgrade = entry.carSpeed;
	}
	if(CarIndividual *garage = GarageCar(carId))
	{
		garage->SetIsCarLocked(entry.isCarLocked);
		garage->SetCurrentBrakeUpgrade(entry.carBrake);
		garage->SetCurrentHandlingUpgrade(entry.carHandling);
		garage->SetCurrentSpeedUpgrade(entry.carSpeed);
	}
}

// The lock arrays are handed on as shared pointers, so after this the record, the race template
// and the garage car refer to one array per lock kind. Setting the colour id on the garage car is
// also what leads, through UpdateCurrentCarColorID, to the race template being painted.
void UpgradeManager::PushAppearanceInto(int carId)
{
	const VisualAppearance &entry = visualAppearance.visualAppearance[static_cast<size_t>(carId)];
	if(PlayerCar *race = RaceCar(carId))
	{
		race->isTyreMaterialsLocked = entry.isTyreMaterialsLocked;
		race->isCarColorsLocked = entry.isCarColorsLocked;
		race->currentTyreMaterialID = entry.currentTyreMaterialID;
		race->currentCarColorID = entry.currentCarColorID;
	}
	if(CarIndividual *garage = GarageCar(carId))
	{
		garage->SetIsTyreMaterialsLocked(entry.isTyreMaterialsLocked);
		garage->SetCurrentTyreMaterialID(entry.currentTyreMaterialID);
		garage->SetIsCarColorsLocked(entry.isCarColorsLocked);
		garage->SetCurrentCarColorID(entry.currentCarColorID);
	}
}

void UpgradeManager::BuildUpgradeRecord()
{
	for(int i = 0; i < CarCount(); ++i)
	{
		// The entry is appended before it is pushed, since PushUpgradesInto indexes it and
		// HasEntry must accept id i when the garage setters call back.
		upgrades.upgrades.push_back(StartingUpgrades(i));
		PushUpgradesInto(i);
	}
	StoreCarUpgradeUpdate();
}

void UpgradeManager::LoadUpgradeRecord()
{
	const std::string text = world().prefs().GetString(PrefKeys::PlayerCarUpgrades);
	const RecordReadResult result = ReadUpgradeList(text, CarCount(), upgrades);
	// The raw text has to be put aside before the record is pushed and stored below, because those
	// writes replace it under its own key.
	if(result.isLossy)
		KeepAside(PrefKeys::PlayerCarUpgrades, text, result);
	else if(result.rebuiltEntries > 0)
		Log::Info("UpgradeManager: \"PlayerCarUpgrades\": " + result.problems.back());
	for(int i = 0; i < CarCount(); ++i)
		PushUpgradesInto(i);
	// Written back so that the store holds the record as loaded (repaired or not).
	StoreCarUpgradeUpdate();
}

void UpgradeManager::BuildAppearanceRecord()
{
	for(int i = 0; i < CarCount(); ++i)
	{
		// A missing template still gets an entry, with an empty name, so that later cars keep
		// their index.
		const GameObject *race = PlayerCars[static_cast<size_t>(i)].Get();
		visualAppearance.visualAppearance.push_back(
		    StartingAppearance(race ? race->name : std::string(), isTyreMaterialsLocked, isCarColorsLocked));
		PushAppearanceInto(i);
	}
	StoreCarTyresAndMaterialsUpdate();
}

void UpgradeManager::LoadAppearanceRecord()
{
	// One name per template in roster order, empty where the template is gone. The length of this
	// list is also the only car count the reader is given.
	std::vector<std::string> names;
	for(const Ref<GameObject> &race : PlayerCars)
		names.push_back(race.Get() ? race.Get()->name : std::string());
	const std::string text = world().prefs().GetString(PrefKeys::CarTyresAndMaterials);
	const RecordReadResult result =
	    ReadVisualAppearanceList(text, names, isTyreMaterialsLocked, isCarColorsLocked, visualAppearance);
	if(result.isLossy)
		KeepAside(PrefKeys::CarTyresAndMaterials, text, result);
	else if(!result.problems.empty())
	{
		std::string lines;
		for(const std::string &problem : result.problems)
			lines += (lines.empty() ? "" : "; ") + problem;
		Log::Info("UpgradeManager: \"CarTyresAndMaterials\": " + lines);
	}
	for(int i = 0; i < CarCount(); ++i)
		PushAppearanceInto(i);
	StoreCarTyresAndMaterialsUpdate();
}

void UpgradeManager::KeepAside(const char *key, const std::string &text, const RecordReadResult &result)
{
	PrefStore &prefs = world().prefs();
	const std::string base = std::string(key) + ".unreadable." + UtcClock::Format(world().clock.Now());
	std::string asideKey = base;
	// Looks for a free key so that text kept earlier is not overwritten. If the base key is taken,
	// the next tries are the base with ".2", then ".3", and so on.
	for(int n = 2; prefs.HasKey(asideKey); ++n)
		asideKey = base + "." + std::to_string(n);
	prefs.SetString(asideKey, text);
	std::string lines;
	for(const std::string &problem : result.problems)
		lines += (lines.empty() ? "" : "; ") + problem;
	Log::Error(
	    "UpgradeManager: the stored \"" + std::string(key) + "\" could not be fully read (" + lines +
	    "); what could be read is kept, the rest is rebuilt from the starting values, and the stored text "
	    "is kept under \"" +
	    asideKey + "\"");
}

void UpgradeManager::SetEnvironmentLocks()
{
	PrefStore &prefs = world().prefs();
	for(int i = 0; i < static_cast<int>(environmentSelection.size()); ++i)
	{
		const std::string key = PrefKeys::EnvironmentPrefix + std::to_string(i);
		// An environment that is always open is never locked, whatever the store holds.
		const bool isLockable = static_cast<size_t>(i) < environmentLockable.size() &&
		                        environmentLockable[static_cast<size_t>(i)];
		// For a lockable environment, no stored value gives 1 and so locked, and a stored 0 gives
		// open. One that is not lockable, or lies past the end of environmentLockable, is open
		// even if a 1 is stored.
		const bool isLocked = isLockable && prefs.GetInt(key, STORED_LOCKED) == STORED_LOCKED;
		if(EnvironmentSelection *entry = environmentSelection[static_cast<size_t>(i)].Get())
		{
			if(entry->environmentId != i)
			{
				Log::Error("UpgradeManager: environment entry " + std::to_string(i) + " has environmentId " +
				           std::to_string(entry->environmentId) + "; using " + std::to_string(i));
				// Corrected before SetIsLocked, because UpdateEnvironmentDetails builds the
				// storage key from environmentId, and a wrong id would write another environment's
				// lock.
				entry->environmentId = i;
			}
			entry->SetIsLocked(isLocked);
		}
		else
			StoreEnvironmentLock(i, isLocked);
	}
}

// The caller passes the size of the record it is about to index, since upgrades and appearance are
// separate lists. The operation text is used only in the error line.
bool UpgradeManager::HasEntry(const CarIndividual &car, size_t entryCount, const char *operation) const
{
	const int id = car.currentCarID;
	if(id >= 0 && static_cast<size_t>(id) < entryCount)
		return true;
	Log::Error(std::string("UpgradeManager::") + operation + ": car id " + std::to_string(id) + " of '" +
	           car.gameObject().name + "' is not in the records (" + std::to_string(entryCount) +
	           " cars); nothing stored");
	return false;
}

// The garage car already holds the new level, which is copied from there to the template and the
// record. The template's copy is not optional: OnGameStop rebuilds the record from the templates,
// so a level raised from 3 to 4 only in the record would fall back to 3.
void UpgradeManager::UpdateCarSpeedUpgrade(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, upgrades.upgrades.size(), "UpdateCarSpeedUpgrade"))
		return;
	if(PlayerCar *race = RaceCar(id))
		race->currentSpeedUpgrade = car.CurrentSpeedUpgrade();
	upgrades.upgrades[static_cast<size_t>(id)].carSpeed = car.CurrentSpeedUpgrade();
	StoreCarUpgradeUpdate();
}

void UpgradeManager::UpdateCarHandlingUpgrade(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, upgrades.upgrades.size(), "UpdateCarHandlingUpgrade"))
		return;
	if(PlayerCar *race = RaceCar(id))
		race->currentHandlingUpgrade = car.CurrentHandlingUpgrade();
	upgrades.upgrades[static_cast<size_t>(id)].carHandling = car.CurrentHandlingUpgrade();
	StoreCarUpgradeUpdate();
}

void UpgradeManager::UpdateCarBrakeUpgrade(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, upgrades.upgrades.size(), "UpdateCarBrakeUpgrade"))
		return;
	if(PlayerCar *race = RaceCar(id))
		race->currentBrakeUpgrade = car.CurrentBrakeUpgrade();
	upgrades.upgrades[static_cast<size_t>(id)].carBrake = car.CurrentBrakeUpgrade();
	StoreCarUpgradeUpdate();
}

// There is no template copy here, because OnGameStop takes the bought state from the garage car,
// or from the record when there is none.
void UpgradeManager::UpdateCarLockedUnlockedData(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, upgrades.upgrades.size(), "UpdateCarLockedUnlockedData"))
		return;
	upgrades.upgrades[static_cast<size_t>(id)].isCarLocked = car.IsCarLocked();
	StoreCarUpgradeUpdate();
}

void UpgradeManager::PaintRaceTemplate(const CarIndividual &car) const
{
	// The garage car's body meshes are fitted to the same body as the race car's, so the ride
	// shows the colour bought in the garage by taking the same mesh.
	const int colorId = car.CurrentCarColorID();
	// A colour id without a mesh leaves the template's present mesh in place, while the caller
	// still stores the id.
	if(colorId < 0 || colorId >= static_cast<int>(car.carColores.size()))
		return;
	const PlayerCar *race = RaceCar(car.currentCarID);
	const PlayerCarController *controller =
	    race ? race->gameObject().GetComponent<PlayerCarController>() : nullptr;
	// The painted mesh is on the body's tilting shell.
	Transform *body = controller ? controller->PlayerCarBody.Get() : nullptr;
	// Each step of this lookup may give null, and a gap anywhere leaves the body unpainted without
	// an error.
	Transform *shell = body ? body->Find("Maneuvering/Shell") : nullptr;
	if(MeshRenderer *renderer = shell ? shell->gameObject().GetComponent<MeshRenderer>() : nullptr)
		renderer->mesh = car.carColores[static_cast<size_t>(colorId)];
}

void UpgradeManager::UpdateCurrentCarColorID(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, visualAppearance.visualAppearance.size(), "UpdateCurrentCarColorID"))
		return;
	if(PlayerCar *race = RaceCar(id))
		race->currentCarColorID = car.CurrentCarColorID();
	// Painting reads the colour from the garage car, not from the template's currentCarColorID, so
	// it does not depend on the assignment above.
	PaintRaceTemplate(car);
	visualAppearance.visualAppearance[static_cast<size_t>(id)].currentCarColorID = car.CurrentCarColorID();
	StoreCarTyresAndMaterialsUpdate();
}

void UpgradeManager::UpdateCurrentCarTyreMaterialID(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, visualAppearance.visualAppearance.size(), "UpdateCurrentCarTyreMaterialID"))
		return;
	if(PlayerCar *race = RaceCar(id))
		race->currentTyreMaterialID = car.CurrentTyreMaterialID();
	visualAppearance.visualAppearance[static_cast<size_t>(id)].currentTyreMaterialID =
	    car.CurrentTyreMaterialID();
	StoreCarTyresAndMaterialsUpdate();
}

// UnlockCarWheel clears the element in the shared array before calling the setter, so the copies
// already agree by then. The write at the end is what makes the unlock last.
void UpgradeManager::UpdateIsTyreMaterialLockedData(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, visualAppearance.visualAppearance.size(), "UpdateIsTyreMaterialLockedData"))
		return;
	// The array itself is shared, so that an element cleared in place reaches all three copies.
	if(PlayerCar *race = RaceCar(id))
		race->isTyreMaterialsLocked = car.IsTyreMaterialsLocked();
	visualAppearance.visualAppearance[static_cast<size_t>(id)].isTyreMaterialsLocked =
	    car.IsTyreMaterialsLocked();
	StoreCarTyresAndMaterialsUpdate();
}

void UpgradeManager::UpdateIsCarColorLockedData(CarIndividual &car)
{
	const int id = car.currentCarID;
	if(!HasEntry(car, visualAppearance.visualAppearance.size(), "UpdateIsCarColorLockedData"))
		return;
	if(PlayerCar *race = RaceCar(id))
		race->isCarColorsLocked = car.IsCarColorsLocked();
	visualAppearance.visualAppearance[static_cast<size_t>(id)].isCarColorsLocked = car.IsCarColorsLocked();
	StoreCarTyresAndMaterialsUpdate();
}

void UpgradeManager::UpdateEnvironmentDetails(const EnvironmentSelection &environment)
{
	StoreEnvironmentLock(environment.environmentId, environment.IsLocked());
}

// Static, so it has no component whose world() it could use and goes through World::Current()
// instead. The id is used in the key without a range check.
void UpgradeManager::StoreEnvironmentLock(int environmentId, bool isLocked)
{
	World::Current().prefs().SetInt(PrefKeys::EnvironmentPrefix + std::to_string(environmentId),
	                                isLocked ? STORED_LOCKED : STORED_OPEN);
}

// The whole list is written each time, so a change to one car's level rewrites the entries of all
// cars.
void UpgradeManager::StoreCarUpgradeUpdate()
{
	world().prefs().SetString(PrefKeys::PlayerCarUpgrades, ToJson(upgrades));
}

void UpgradeManager::StoreCarTyresAndMaterialsUpdate()
{
	world().prefs().SetString(PrefKeys::CarTyresAndMaterials, ToJson(visualAppearance));
}

void UpgradeManager::OnGameStop()
{
	// The three lists are walked together, so the shortest one sets the limit. Entries beyond it
	// stay as they are and are still written below.
	const size_t count =
	    std::min({PlayerCars.size(), upgrades.upgrades.size(), visualAppearance.visualAppearance.size()});
	for(size_t i = 0; i < count; ++i)
	{
		const int id = static_cast<int>(i);
		PlayerCar *race = RaceCar(id);
		const CarIndividual *garage = GarageCar(id);
		if(!race)
			continue; // nothing to take the levels from: the record keeps its entry
		const bool isCarLocked = garage ? garage->IsCarLocked() : upgrades.upgrades[i].isCarLocked;
		// The order is locked, handling, speed, brake, unlike the order used in PushUpgradesInto.
		// The three levels are plain numbers, so swapping two would compile and silently exchange
		// the car's stats.
		upgrades.upgrades[i] = Upgrades(isCarLocked, race->currentHandlingUpgrade, race->currentSpeedUpgrade,
		                                race->currentBrakeUpgrade);
		visualAppearance.visualAppearance[i] =
		    VisualAppearance(race->gameObject().name, race->isTyreMaterialsLocked,
		                     race->currentTyreMaterialID, race->isCarColorsLocked, race->currentCarColorID);
	}
	StoreCarUpgradeUpdate();
	StoreCarTyresAndMaterialsUpdate();
}
