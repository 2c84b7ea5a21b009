"""The layers of the game's code under Classes/, highest first. A file may include
headers of its own folder and of the folders below it, never of a folder above it
or beside it (folders of one rank do not include each other)."""

# rank: higher includes lower
RANKS = {
    "app": 7,       # start-up, the scene table, the Back key, the app's moves, the state dump
    "screens": 6,   # the main menu, the level map and its booster popup
    "gameplay": 6,  # the playfield of a level: pets, chains, boosters, hints
    "hud": 5,       # the heads-up display of a level and its in-game popups
    "popups": 4,    # the popup framework and the popups every screen shares
    "flow": 3,      # scene switching and sound, leaving a level
    "platform": 2,  # the bridge to the phone's host: ads, store, analytics
    "data": 1,      # the level table, the level in play, the saved profile
    "base": 0,      # small shared helpers: managers, animations, the visible rect
}
