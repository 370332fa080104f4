#!/usr/bin/env python3
# Writes the fixtures of "tl/bloc/app|liste" (listesOnglets, listesNoms, listesLibelles,
# listesHorodatage): 40 products, two in the trash, stamped in November and December 2026.
import json, random, os
ici = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
random.seed(5)
rows = []
for i in range(1, 41):
    code = ("x" if i in (7, 23) else "") + "P%04d" % i
    mois = 11 if i <= 30 else 12
    jour = 1 + (i % 28) if mois == 11 else 1 + (i - 30)
    rows.append({"Id": i, "Code": code, "Désignation": "Produit n°%d" % i,
                 "Prix": round(random.uniform(1, 500), 2), "Stock": random.randint(0, 90),
                 "En vente": i % 3 != 0, "Remarque": None if i % 4 else "à revoir",
                 "Id Fournisseur": 100 + i % 3,
                 "Modification": "2026%02d%02d%02d0000" % (mois, jour, 8 + i % 10),
                 "Données": {"Couleur": random.choice(["Rouge", "Vert", "Bleu"]), "Poids": i * 10}})
def ecrire(nom, valeur):
    with open(os.path.join(ici, nom + ".json"), "w") as f:
        json.dump(valeur, f, ensure_ascii=False, indent=1)
ecrire("listesOnglets", {"Produits": rows})
ecrire("listesNoms", {"Produits": [{"Id": 100, "Nom": "Fournil SARL"},
                                   {"Id": 101, "Nom": "Atelier Dupuis"},
                                   {"Id": 102, "Nom": "Brasserie Lemoine"}]})
ecrire("listesLibelles", {"Produits": [{"Id": 5, "Libellé": "Catégorie A", "Code": "CA"}]})
ecrire("listesHorodatage", "20261216100000")
