# Every class of the library, made in the engine: each one exists, can be made, is what it says it is and stands on
# the base class it is documented with. The list is ours, so a class that loses its place in the hierarchy, or one
# that goes missing, fails here rather than in a scene.
extends SceneTree

const BASES := {
	"OvClockSync": "Node",
	"OvNetworkSocket": "Node",
	"OvWorld": "Node",
	"OvShipVisual": "Node2D",
	"OvStationVisual": "Node2D",
	"OvZoneObject": "Node2D",
	"OvTargetReticule": "Node2D",
	"OvSquadBase": "Node2D",
	"OvGunProjectile": "Node2D",
	"OvMissileProjectile": "Node2D",
	"OvSpecialEffect": "Node2D",
	"OvTurret": "Node2D",
	"OvMineEffect": "Node2D",
	"OvFlareEffect": "Node2D",
	"OvHardshieldFx": "Node2D",
	"OvImpactVfx": "Node2D",
	"OvExplosionVfx": "Node2D",
	"OvDebris": "Node2D",
	"OvMeteor": "Node2D",
	"OvAsteroidVisual": "Node2D",
	"OvCargoDrop": "Node2D",
	"OvUiController": "Node2D",
	"OvMainMenu": "Control",
	"MenuSignalHandler": "Node",
	"OvStatusBar": "MarginContainer",
	"OvInfoBar": "MarginContainer",
	"OvTargetInfo": "PanelContainer",
	"OvCurrentInfo": "PanelContainer",
	"OvMessagePanel": "PanelContainer",
	"OvChatLog": "PanelContainer",
	"OvNewsPanel": "PanelContainer",
	"OvShipSelector": "PanelContainer",
	"OvTeamSelector": "PanelContainer",
	"OvRadar": "PanelContainer",
	"OvOnlinePlayers": "RichTextLabel",
	"OvServerMessage": "Control",
	"OvMenuButton": "TextureRect",
	"OvDebugMenu": "CanvasLayer",
	"OvGalaxyMap": "CanvasLayer",
	"GalaxyCanvas": "Control",
	"OvSectorMap": "CanvasLayer",
	"MapCanvas": "Control",
	"OvVendorPanel": "PanelContainer",
	"OvCargoPanel": "PanelContainer",
	"OvInventorySlot": "PanelContainer",
	"OvTradeCoordinator": "Control",
	"OvE2EScenario": "Node2D",
}


func _initialize() -> void:
	var faults: PackedStringArray = []
	for name: String in BASES:
		var base: String = BASES[name]
		if not ClassDB.class_exists(name):
			faults.append("%s is not registered" % name)
			continue
		if ClassDB.get_parent_class(name) != base:
			faults.append("%s stands on %s, not %s" % [name, ClassDB.get_parent_class(name), base])
		if not ClassDB.can_instantiate(name):
			faults.append("%s cannot be made" % name)
			continue
		var made: Object = ClassDB.instantiate(name)
		if made == null:
			faults.append("%s was not made" % name)
			continue
		if made.get_class() != name or not made.is_class(base):
			faults.append("%s made reports itself as %s" % [name, made.get_class()])
		made.free()
	# Nothing of ours beyond the list: every class the library adds is one the list names.
	var ours := 0
	for name: String in ClassDB.get_class_list():
		if ClassDB.class_get_api_type(name) == ClassDB.API_EXTENSION:
			ours += 1
			if not BASES.has(name):
				faults.append("%s is registered but not in the list" % name)
	if ours != BASES.size():
		faults.append("the library registers %d classes, the list names %d" % [ours, BASES.size()])
	for fault in faults:
		printerr("TEST_FAIL: ", fault)
	if faults.is_empty():
		print("TEST_PASS:classes")
	quit(0 if faults.is_empty() else 1)
