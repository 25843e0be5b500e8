# Lays the settings file into a folder, readable and writable by its owner only: it holds
# the package password. Run with -DSRC=<file> -DDIR=<folder>.
get_filename_component(_name "${SRC}" NAME)
# A file left by an earlier build may carry wider permissions; copying over it keeps them.
file(REMOVE "${DIR}/${_name}")
file(COPY "${SRC}" DESTINATION "${DIR}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
