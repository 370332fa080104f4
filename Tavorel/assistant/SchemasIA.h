#pragma once

// Registers the assistant page's schemes with the web engine; called before the application
// object exists.
void declarerSchemasIA();
